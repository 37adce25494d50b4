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

/// What reads of a terminal give, in the order read and not yet taken by the editor: the bytes
/// a terminal sends, or the keys a Windows console's key records make.
struct Typed {
  std::string bytes;
  std::vector<KeyPress> keys;
};

/// A terminal in raw mode as the edit loop drives it: terminal_posix.cc and
/// terminal_windows.cc fill it in, and the tests fake it. Each read tells the loop what
/// happened, as one event; besides, it tells the width, writes the screen's bytes and restores
/// the terminal. What a platform does to have its events (signals and job control on POSIX,
/// input records on Windows) stays inside it.
class RawTerminal {
 public:
  /// What a read came to.
  enum class Event {
    keys,  ///< what came is added to what was typed: maybe nothing, as for a key let go
    /// As keys, the first a key of its own that, typed on an empty line, makes the Enter after
    /// it end the input: Windows' Ctrl-Z, as the console's own editing has it.
    end_of_input_key,
    resized,  ///< the window was resized: the line is drawn again at the new width
    /// The program was stopped and resumed, and raw mode is entered again: the screen may have
    /// changed under the line.
    resumed,
    /// As resumed, but raw mode could not be entered again: the line ends as typed so far, and
    /// the input is read as it comes from then on.
    resumed_without_raw_mode,
    hung_up,    ///< the terminal is gone
    failed,     ///< the terminal cannot be read
    timed_out,  ///< nothing came in the time
  };
  /// A read's time without limit.
  static constexpr int forever = -1;

  RawTerminal() = default;
  virtual ~RawTerminal() = default;
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  /// Waits at most `milliseconds` (0: not at all; `forever`) for a key or another event, and
  /// adds to `typed` what reading a key gives: its bytes, or a console's keys.
  virtual Event read(Typed& typed, int milliseconds) = 0;
  /// The terminal's width in columns.
  virtual int width() = 0;
  /// Writes the editor's screen update.
  virtual void write(std::string_view update) = 0;
  /// Restores the terminal as it was found, once the program has read its last line with
  /// `editor`. A terminal that brackets pastes first drops the rest of one begun in that line
  /// (`drop_rest_of_paste`).
  virtual void restore_terminal(LineEditor& editor) = 0;
};

/// How long the rest of a paste is waited for once the program has read its last line.
inline constexpr int paste_patience_milliseconds = 200;

/// Reads from `terminal` and drops the rest of a paste that `editor` is in, up to its end marker
/// and no further, so that the marker never reaches the shell as typed text: a paste is the
/// program's whole. It stops when nothing comes for `paste_patience_milliseconds`.
void drop_rest_of_paste(RawTerminal& terminal, LineEditor& editor);

/// Input typed at a terminal, a line at a time through the line editor: the edit loop. Keys
/// are read only as far as the line needs them, and the bytes read beyond it are kept for the
/// next line. The terminal is restored when the loop goes.
class EditLoop final : public ByteSource {
 public:
  /// Edits lines typed at `terminal`; once raw mode cannot be entered again, the input is read
  /// from `as_typed`, as it comes.
  EditLoop(std::unique_ptr<RawTerminal> terminal, std::unique_ptr<ByteSource> as_typed)
      : terminal_(std::move(terminal)), as_typed_(std::move(as_typed)) {}
  ~EditLoop() override;
  EditLoop(const EditLoop&) = delete;
  EditLoop& operator=(const EditLoop&) = delete;

  long read_some(char* bytes, std::size_t size) override;
  void ask(History& history, std::span<const std::string_view> prompt) override;

 private:
  long edit_line(char* bytes, std::size_t size);
  LineState take_typed();
  long hand_out(std::string line, char* bytes, std::size_t size);
  long hand_out(char* bytes, std::size_t size);

  std::unique_ptr<RawTerminal> terminal_;
  std::unique_ptr<ByteSource> as_typed_;
  LineEditor editor_;
  Typed typed_;                  // read and not yet taken by the editor
  bool end_key_typed_ = false;   // the end-of-input key typed on a line still empty
  bool without_editor_ = false;  // raw mode could not be entered again: keys read as they come
  std::string pending_line_;     // an ended line, not all of it handed out yet
  std::size_t handed_out_ = 0;
};

}  // namespace calc
