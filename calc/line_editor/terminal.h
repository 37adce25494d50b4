// The line editor at a terminal: the edit loop that reads keys, feeds them to LineEditor and
// writes the screen it draws, over the terminal each platform opens.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/io/streams.h"
#include "calc/line_editor/key_press.h"
#include "calc/line_editor/line_editor.h"

namespace calc {

/// The input typed at a terminal through the calculator's line editor, when `input` and
/// `output` are both terminals (on Windows, the console) and TERM names one that can be drawn
/// on (on Windows, where it is normally unset, unless it is dumb); else nothing, and the input
/// is read as it comes. While the source lives the terminal is in raw mode; it is restored as
/// it was found when the source goes and when a signal (on Windows, a console control event or
/// a crash) ends the program.
std::unique_ptr<ByteSource> open_line_editor(int input, int output);

/// A terminal in raw mode as the edit loop drives it: terminal_posix.cc and
/// terminal_windows.cc fill it in, and the tests fake it. It reads what is typed, tells the
/// width, writes the screen's bytes, enters raw mode again and restores the terminal, and
/// tells of the events the loop answers: a resize, raw mode lost.
class RawTerminal {
 public:
  /// What a read came to.
  enum class Read {
    keys,  ///< what came is added to the bytes typed: maybe nothing, as for a resize
    /// As keys, the first a key of its own that, typed on an empty line, makes the Enter after
    /// it end the input: Windows' Ctrl-Z, as the console's own editing has it.
    end_of_input_key,
    timed_out,         ///< nothing came in the time
    interrupted,       ///< a signal broke the wait off
    taken_by_another,  ///< a key came, but another reader of the terminal took it
    hung_up,           ///< the terminal is gone
    failed,            ///< the terminal cannot be read
  };
  /// A read's time without limit.
  static constexpr int forever = -1;

  RawTerminal() = default;
  virtual ~RawTerminal() = default;
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  /// Waits at most `milliseconds` (0: not at all; `forever`) for a key, and adds to `typed` the
  /// bytes that reading it gives.
  virtual Read read(std::string& typed, int milliseconds) = 0;
  /// Moves to the end of `keys` the keys that reading gave as keys, not bytes, as a Windows
  /// console's do.
  virtual void take_keys(std::vector<KeyPress>& /*keys*/) {}
  /// The terminal's width in columns.
  virtual int width() = 0;
  /// Writes the editor's screen update.
  virtual void write(std::string_view update) = 0;
  /// Whether the window was resized since last asked.
  virtual bool resized() = 0;
  /// Whether raw mode may have been lost since it was entered: the program was stopped.
  virtual bool raw_mode_lost() { return false; }
  /// Enters raw mode again after it was lost; false when it cannot be.
  virtual bool enter_raw_mode() { return false; }
  /// Reads the input as it comes, once raw mode could not be entered again.
  virtual long read_as_typed(char* /*bytes*/, std::size_t /*size*/) { return -1; }
  /// Whether the terminal was asked to bracket pastes: then the rest of a paste begun in the
  /// program's last line is read and dropped before the terminal is restored.
  virtual bool brackets_pastes() const { return false; }
  /// A line is read between the two: there the terminal may hold off its events but while a
  /// read waits, so that one that comes while the line is drawn still wakes the wait.
  virtual void begin_line() {}
  virtual void end_line() {}
  /// Editing ends: what follows is the rest of a paste dropped, then `restore_terminal`.
  virtual void end_editing() {}
  /// Restores the terminal as it was found.
  virtual void restore_terminal() = 0;
};

/// Input typed at a terminal, a line at a time through the line editor: the edit loop. Keys
/// are read only as far as the line needs them, and the bytes read beyond it are kept for the
/// next line. The terminal is restored when the loop goes.
class EditLoop final : public ByteSource {
 public:
  /// How long the rest of a paste is waited for once the program has read its last line.
  static constexpr int paste_patience_milliseconds = 200;

  explicit EditLoop(std::unique_ptr<RawTerminal> terminal) : terminal_(std::move(terminal)) {}
  ~EditLoop() override;
  EditLoop(const EditLoop&) = delete;
  EditLoop& operator=(const EditLoop&) = delete;

  long read_some(char* bytes, std::size_t size) override;
  void ask(Question question, std::span<const std::string_view> prompt) override;

 private:
  long edit_line(char* bytes, std::size_t size);
  LineState take_typed();
  long hand_out(std::string line, char* bytes, std::size_t size);
  long hand_out(char* bytes, std::size_t size);
  void discard_rest_of_paste();

  std::unique_ptr<RawTerminal> terminal_;
  LineEditor editor_;
  Question question_ = Question::choice;
  std::string prompt_;             // the lines that asked the question, for Ctrl-L
  std::string typed_;              // bytes read and not yet taken by the editor
  std::vector<KeyPress> pressed_;  // keys read and not yet taken by the editor
  bool end_key_typed_ = false;     // the end-of-input key typed on a line still empty
  bool without_editor_ = false;    // raw mode could not be entered again: keys read as they come
  std::string pending_line_;       // an ended line, not all of it handed out yet
  std::size_t handed_out_ = 0;
};

}  // namespace calc
