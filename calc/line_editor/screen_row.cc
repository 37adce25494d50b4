// The row: the bytes that draw the line on one terminal row, scrolled sideways around the
// cursor, and the whole line left on screen when it ends.
#include "calc/line_editor/screen_row.h"

#include <algorithm>

#include "calc/line_editor/text_columns.h"

namespace calc {

std::string shown_line(std::string_view text, std::size_t& cursor) {
  const std::string written = screen_text(text);
  std::string shown;
  std::size_t shown_cursor = 0;
  int column = 0;
  for (std::size_t at = 0; at < written.size();) {
    if (at <= cursor) shown_cursor = shown.size();
    const auto byte = static_cast<unsigned char>(written[at]);
    if (byte == '\t') {
      const int spaces = 8 - column % 8;
      shown.append(static_cast<std::size_t>(spaces), ' ');
      column += spaces;
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40U);
      column += 2;
      ++at;
    } else {
      const Utf8Character character = decode_utf8(written, at);
      const std::size_t next = next_code_point(written, at);
      shown.append(written, at, next - at);
      column += character.length == 0 ? 1 : code_point_columns(character.code_point);
      at = next;
    }
  }
  if (cursor >= written.size()) shown_cursor = shown.size();
  cursor = shown_cursor;
  return shown;
}
namespace {

// Moves the cursor `columns` to the right, or to the left when negative.
void move_cursor(std::string& screen, int columns) {
  if (columns == 0) return;
  screen += "\x1b[";
  screen += std::to_string(columns > 0 ? columns : -columns);
  screen += columns > 0 ? 'C' : 'D';
}

// The columns of `text`, or more than `limit` once past it, which is all a view needs to know.
int columns_within(std::string_view text, int limit) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size() && columns <= limit;) {
    const std::size_t next = next_character(text, at);
    columns += text_columns(text.substr(at, next - at));
    at = next;
  }
  return columns;
}

}  // namespace

void ScreenRow::start(int width) {
  width_ = width;
  first_shown_ = 0;
  shown_row_.clear();
  shown_column_ = 0;
  row_known_ = true;
  clear_below_ = false;
}

void ScreenRow::redraw(int width) {
  if (width != width_) clear_below_ = true;
  width_ = width;
  row_known_ = false;
}

// Chooses the part of a text too long for the row: the character under the cursor, or the
// blank after the text, is always in view.
void ScreenRow::scroll_to_cursor(std::string_view text, std::size_t cursor) {
  const int room = columns_in_view();
  if (first_shown_ > cursor) first_shown_ = cursor;
  const int under_cursor =
      cursor < text.size()
          ? std::max(text_columns(text.substr(cursor, next_character(text, cursor) - cursor)), 1)
          : 1;
  int before = text_columns(text.substr(first_shown_, cursor - first_shown_));
  while (first_shown_ < cursor && before + under_cursor > room) {
    const std::size_t next = next_character(text, first_shown_);
    before -= text_columns(text.substr(first_shown_, next - first_shown_));
    first_shown_ = next;
  }
  // Where the end of the text has come into view, the view takes in as much before it as fits.
  int rest = columns_within(text.substr(first_shown_), room) + 1;
  while (first_shown_ > 0) {
    const std::size_t previous = previous_character(text, first_shown_);
    const int columns = text_columns(text.substr(previous, first_shown_ - previous));
    if (rest + columns > room) break;
    rest += columns;
    first_shown_ = previous;
  }
}

void ScreenRow::show(std::string_view text, std::size_t cursor, std::string& screen) {
  // Bytes typed one by one may have joined into one character across a place held here.
  cursor = code_point_start(text, cursor);
  first_shown_ = code_point_start(text, std::min(first_shown_, text.size()));
  scroll_to_cursor(text, cursor);
  const int room = columns_in_view();
  std::size_t end = first_shown_;
  int row_columns = 0;
  for (std::size_t next = 0; end < text.size(); end = next) {
    next = next_character(text, end);
    const int columns = text_columns(text.substr(end, next - end));
    if (row_columns + columns > room) break;
    row_columns += columns;
  }
  const std::string_view row = text.substr(first_shown_, end - first_shown_);
  const int column = text_columns(text.substr(first_shown_, cursor - first_shown_));

  if (row_known_ && row == shown_row_) {
    move_cursor(screen, column - shown_column_);
  } else if (row_known_ && row.starts_with(shown_row_) &&
             shown_column_ == text_columns(shown_row_) && column == row_columns) {
    // Typing at the end of the line: only what was added, as a terminal echoes it.
    screen += row.substr(shown_row_.size());
  } else {
    screen += '\r';
    screen += row;
    // The rest of the row, and after a new width what the terminal's reflow left below it.
    screen += clear_below_ ? "\x1b[J" : "\x1b[K";
    clear_below_ = false;
    move_cursor(screen, column - row_columns);
  }
  shown_row_ = row;
  shown_column_ = column;
  row_known_ = true;
}

void ScreenRow::show_whole(std::string_view text, std::string& screen) {
  // Typed at its end, the same bytes as the terminal's own line mode would echo; too long for
  // the row, written out to wrap.
  show(text, text.size(), screen);
  if (first_shown_ != 0 || shown_row_ != text) {
    screen += "\r\x1b[K";
    screen += text;
  }
  screen += "\r\n";
}

void ScreenRow::clear_screen(std::string_view above, bool scrollback, std::string& screen) {
  // The scrollback first, as readline clears it: a terminal that keeps the rows a clear
  // pushes off would otherwise keep the screen just cleared.
  if (scrollback) screen += "\x1b[3J";
  screen += "\x1b[H\x1b[2J";
  // screen_text has made each C1 control '?', so only C0 controls and DEL are left to drop.
  for (const char character : screen_text(above)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\n') {
      screen += "\r\n";
    } else if (byte >= 0x20 && byte != 0x7F) {
      screen += character;
    }
  }
  redraw(width_);
}

}  // namespace calc
