// The line editor's terminal output carried out with Windows console calls: text, line breaks,
// cursor moves and erasing, at the window's width.
#include "calc/line_editor/windows_screen.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

constexpr char escape = '\x1b';
constexpr char32_t replacement_character = 0xFFFD;

bool is_control(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value < 0x20 || value == 0x7F;
}

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80;
}

// How many bytes at the end of `text` begin a UTF-8 character whose other bytes are still to
// come: they wait for the next write.
std::size_t cut_character(std::string_view text) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(text.size(), 3); ++back) {
    const char byte = text[text.size() - back];
    if (is_continuation(byte)) continue;
    return utf8_lead(static_cast<unsigned char>(byte)).length > back ? back : 0;
  }
  return 0;
}

// The code point at `at`; a byte that begins none is U+FFFD, alone.
Utf8Character decode(std::string_view text, std::size_t at) {
  const Utf8Character character = decode_utf8(text, at);
  return character.length == 0 ? Utf8Character{replacement_character, 1} : character;
}

void append_utf16(char32_t code_point, std::u16string& text) {
  if (code_point < 0x10000) {
    text += static_cast<char16_t>(code_point);
  } else {
    text += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
  }
}

// A sequence's one number: 0 for none, as large as an int goes for more; false when the
// parameters are not one plain number.
bool parse_number(std::string_view parameters, int& number) {
  number = 0;
  if (parameters.empty()) return true;
  const char* const end = parameters.data() + parameters.size();
  const auto [stop, error] = std::from_chars(parameters.data(), end, number);
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) number = INT_MAX;
  return error == std::errc() || error == std::errc::result_out_of_range;
}

// The columns the line editor draws in: the window's, within the buffer's.
int drawn_width(const ConsoleWindow& window) {
  return std::max(std::min(window.width, window.buffer_width), 1);
}

}  // namespace

void ConsoleScreen::write(std::string_view bytes) {
  pending_ += bytes;
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::size_t used = take(std::string_view(pending_).substr(at));
    if (used == 0) break;
    at += used;
  }
  pending_.erase(0, at);
}

// Carries out what `bytes` begins with; how many bytes that took, 0 if they are too few.
std::size_t ConsoleScreen::take(std::string_view bytes) {
  switch (bytes[0]) {
    case '\r':
      carriage_return();
      return 1;
    case '\n':
      line_feed();
      return 1;
    case escape:
      return take_escape(bytes);
    default:
      // The editor writes no other control; one that comes anyway would show as a cell.
      return is_control(bytes[0]) ? 1 : take_text(bytes);
  }
}

std::size_t ConsoleScreen::take_escape(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] != '[') return is_control(bytes[1]) ? 1 : 2;
  std::size_t end = 2;
  while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;
  const std::size_t parameters_end = end;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2F) ++end;
  if (end == bytes.size()) return 0;
  // A control breaks the sequence off; it is carried out itself.
  if (bytes[end] < 0x40 || bytes[end] > 0x7E) return end;
  if (parameters_end == end) carry_out(bytes.substr(2, parameters_end - 2), bytes[end]);
  return end + 1;
}

void ConsoleScreen::carry_out(std::string_view parameters, char final_byte) {
  int number = 0;
  if (!parse_number(parameters, number)) return;
  switch (final_byte) {
    case 'C':
      move_in_row(std::max(number, 1));
      break;
    case 'D':
      move_in_row(-std::max(number, 1));
      break;
    case 'K':
      if (number == 0) erase_row();
      break;
    case 'J':
      if (number == 0) erase_below();
      if (number == 2) erase_window();
      if (number == 3) erase_scrollback();
      break;
    case 'H':
      if (number <= 1) home();
      break;
    default:
      break;
  }
}

std::size_t ConsoleScreen::take_text(std::string_view bytes) {
  std::size_t end = 0;
  while (end < bytes.size() && !is_control(bytes[end])) ++end;
  if (end == bytes.size()) end -= cut_character(bytes);
  if (end == 0) return 0;
  write_text(bytes.substr(0, end));
  return end;
}

// Writes text as a terminal as wide as the window would: a character that does not fit goes
// to the next row, where the console would wrap only at the buffer's width.
void ConsoleScreen::write_text(std::string_view text) {
  const int width = drawn_width(console_.window());
  int column = row_full_ ? width : console_.cursor().column;
  std::u16string written;
  const auto flush = [this, &written] {
    if (!written.empty()) console_.write_text(written);
    written.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character decoded = decode(text, at);
    at += decoded.length;
    const int columns = code_point_columns(decoded.code_point);
    if (columns > 0 && column + columns > width) {
      flush();
      start_next_row();
      column = 0;
    }
    append_utf16(decoded.code_point, written);
    column += columns;
    if (columns > 0 && column >= width) {
      flush();
      note_row_full(width);
    }
  }
  flush();
}

void ConsoleScreen::start_next_row() {
  const bool moved_on = row_full_ && console_wrapped_;
  row_full_ = false;
  if (!moved_on) console_.write_text(u"\n");
}

void ConsoleScreen::note_row_full(int width) {
  const ConsolePlace place = console_.cursor();
  // A console wraps on writing the last column of its buffer; in a window narrower than the
  // buffer the cursor stays past the row's last column.
  console_wrapped_ = place.column == 0;
  row_end_ = {width - 1, console_wrapped_ ? place.row - 1 : place.row};
  row_full_ = true;
}

// Where a terminal's cursor would stand.
ConsolePlace ConsoleScreen::terminal_cursor() {
  return row_full_ ? row_end_ : console_.cursor();
}

// Puts the console's cursor where a terminal's stands, for what acts at the cursor.
void ConsoleScreen::settle_cursor() {
  if (!row_full_) return;
  row_full_ = false;
  console_.move_cursor(row_end_);
}

void ConsoleScreen::carriage_return() {
  const ConsolePlace place = terminal_cursor();
  row_full_ = false;
  console_.move_cursor({0, place.row});
}

// Written as text, so that the console scrolls its buffer on the last row.
void ConsoleScreen::line_feed() {
  settle_cursor();
  console_.write_text(u"\n");
}

void ConsoleScreen::move_in_row(int columns) {
  const int width = drawn_width(console_.window());
  const ConsolePlace place = terminal_cursor();
  row_full_ = false;
  const int column = std::min(place.column, width - 1);
  const int moved = std::clamp(columns, -width, width);
  console_.move_cursor({std::clamp(column + moved, 0, width - 1), place.row});
}

// To the end of the buffer's row, past the window's edge, so that nothing drawn wider before
// a resize stays there.
void ConsoleScreen::erase_row() {
  settle_cursor();
  const ConsolePlace place = console_.cursor();
  const int cells = console_.window().buffer_width - place.column;
  if (cells > 0) console_.blank(place, cells);
}

void ConsoleScreen::erase_below() {
  settle_cursor();
  const ConsoleWindow window = console_.window();
  const ConsolePlace place = console_.cursor();
  const int rows_below = window.top + window.height - 1 - place.row;
  const int cells =
      window.buffer_width - place.column + window.buffer_width * std::max(rows_below, 0);
  if (cells > 0) console_.blank(place, cells);
}

void ConsoleScreen::home() {
  row_full_ = false;
  console_.move_cursor({0, console_.window().top});
}

// Only the window: the rows scrolled out of it above stay in the buffer, as a terminal's
// scrollback does.
void ConsoleScreen::erase_window() {
  settle_cursor();
  const ConsoleWindow window = console_.window();
  console_.blank({0, window.top}, window.buffer_width * window.height);
}

// The rows of the buffer above the window, which a console keeps as a terminal keeps its
// scrollback.
void ConsoleScreen::erase_scrollback() {
  const ConsoleWindow window = console_.window();
  if (window.top > 0) console_.blank({0, 0}, window.buffer_width * window.top);
}

}  // namespace calc
