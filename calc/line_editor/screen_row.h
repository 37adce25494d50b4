// The row: the bytes that draw the line being edited on one terminal row, scrolled sideways.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

/// `text` as the row shows it, as readline draws a line: as written to the screen (see
/// `screen_text`), with each C0 control and DEL as a caret and a character, ^A for Ctrl-A and ^?
/// for DEL, and a tab as the spaces to the next multiple of eight columns. `cursor`, a place in
/// `text`, becomes the same place in what is shown.
std::string shown_line(std::string_view text, std::size_t& cursor);

/// The terminal row a line is edited on. A line too wide for it scrolls sideways: the part
/// around the cursor is in view, and the last column is never used, so that the terminal never
/// wraps the row. Only logic: it gives the bytes that bring the screen up to date.
class ScreenRow {
 public:
  /// Begins at the start of an empty row `width` columns wide.
  void start(int width);

  /// Draws the row anew at the next update, `width` columns wide: the screen may have changed
  /// under it, after the program was stopped, the window resized or the screen cleared. At a
  /// new width the screen below the row is cleared too: a terminal that reflows its rows as the
  /// window narrows wraps the row drawn for the old width onto the rows below.
  void redraw(int width);

  /// Appends to `screen` the bytes that clear the screen, and with `scrollback` the rows
  /// scrolled off it too, then draw from its top `above`, what asked the question: of what was
  /// written only text and line breaks are drawn again, never a control. The row is drawn anew
  /// below it at the next update.
  void clear_screen(std::string_view above, bool scrollback, std::string& screen);

  /// Chooses the part in view anew at the next update, for a text that is not the one shown.
  void show_another_text() { first_shown_ = 0; }

  /// Appends to `screen` the bytes that show `text`, as written to the screen, with the cursor
  /// at its byte `cursor`.
  void show(std::string_view text, std::size_t cursor, std::string& screen);

  /// Appends the bytes that leave `text` on screen whole, wrapped as the terminal wraps it,
  /// and go to the start of the next row.
  void show_whole(std::string_view text, std::string& screen);

  int width() const { return width_; }

 private:
  void scroll_to_cursor(std::string_view text, std::size_t cursor);
  // All but the last column, and at least two, so that a wide character fits.
  int columns_in_view() const { return std::max(width_ - 1, 2); }

  int width_ = 80;
  std::size_t first_shown_ = 0;  // where the part of the text in view starts
  std::string shown_row_;        // what the row holds
  int shown_column_ = 0;
  bool row_known_ = true;     // false when the row must be drawn anew
  bool clear_below_ = false;  // the row is drawn anew for a new width
};

}  // namespace calc
