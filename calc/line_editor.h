#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "calc/key_reader.h"

namespace calc {

/// Whether a terminal of the kind TERM names can be drawn on by the line editor: TERM is set,
/// not empty and not "dumb", the value an editor's shell buffer gives.
bool terminal_can_edit(const char* term);

/// Where a line stands after a key.
enum class LineState {
  editing,      ///< more keys are wanted
  ended,        ///< Enter was pressed
  input_ended,  ///< Ctrl-D on an empty line: the end of input
};

/// Edits a line typed at a terminal with bash's emacs-mode keys, and keeps the lines typed
/// for Up and Down. Only logic: bytes typed go in, and out come the line and the bytes that
/// bring the screen up to date; the caller reads and writes the terminal.
class LineEditor {
 public:
  /// The most bytes a line holds; keys that would make it longer are ignored.
  static constexpr std::size_t max_line_bytes = 4095;
  /// The most lines the history keeps; the oldest goes first.
  static constexpr std::size_t max_history_lines = 100;

  /// Begins an empty line at the start of an empty screen row `width` columns wide.
  void start_line(int width);

  /// How long the rest of a key's bytes is waited for once they have begun. A terminal sends a
  /// key's bytes together, so a pause this long means an Escape pressed alone, or bytes that
  /// begin no UTF-8 character.
  static constexpr int key_patience_milliseconds = 50;

  /// Takes a byte typed at the terminal.
  LineState take(char byte);

  /// Whether a key's bytes have begun and not ended: the rest is waited for only so long.
  bool in_key() const { return keys_.in_key(); }

  /// Tells that no byte came for `key_patience_milliseconds`: the key begun is taken as it
  /// stands.
  LineState pause();

  /// Whether a bracketed paste has begun and not ended.
  bool in_paste() const { return keys_.in_paste(); }

  /// Takes a byte after the last line, only to find where a paste ends; it changes no line.
  void discard(char byte);

  /// The bytes to write to bring the screen up to date; once the line has ended, those that
  /// show it whole and go to the start of the next row.
  std::string screen_update();

  /// Draws the row anew at the next update, `width` columns wide: the screen may have changed
  /// under it, after the program was stopped or the window resized.
  void redraw(int width);

  /// The line as it stands, without a line break.
  const std::string& line() const { return drafts_[shown_]; }

  /// The cursor's place in the line, in bytes.
  std::size_t cursor() const { return cursor_; }

  /// The lines entered, oldest first.
  const std::deque<std::string>& history() const { return history_; }

 private:
  LineState act_on_keys();
  void act(const Key& key);
  void show_line(std::size_t entry);
  void erase(std::size_t from, std::size_t to);
  void end_line();
  void scroll_to_cursor();
  void draw_view();

  KeyReader keys_;
  std::deque<std::string> history_;
  // The history as edited while this line is typed, and the new line last; Up and Down move
  // among them, so that nothing typed is lost by walking away and back.
  std::vector<std::string> drafts_{std::string()};
  std::size_t shown_ = 0;
  std::size_t cursor_ = 0;
  LineState state_ = LineState::editing;

  int width_ = 80;
  std::size_t first_shown_ = 0;  // where the part of the line in view starts
  std::string shown_row_;        // what the screen row holds
  int shown_column_ = 0;
  bool row_known_ = true;  // false when the row must be drawn anew
  std::string screen_;     // bytes for the screen not yet handed out
};

}  // namespace calc
