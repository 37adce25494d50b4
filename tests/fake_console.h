#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/windows_screen.h"
#include "screen.h"

// A Windows console as the line editor's writer sees it: a buffer of cells, a window on it, a
// cursor, and text written as the console's processed output writes it: wrapped on writing the
// buffer's last column, a line feed going to the start of the next row, the window following the
// cursor down, the buffer scrolling up under its last row. A cell holds a character's UTF-8, and
// the second cell of a wide character nothing, as in the screen model.
namespace screen {

class FakeConsole : public calc::Console {
 public:
  /// A buffer as high as the window, unless `rows_above` rows come before the window's top and
  /// as many as the window holds after its bottom, as in a console scrolled down its buffer.
  FakeConsole(int width, int height, int buffer_width = 0, int rows_above = 0)
      : window_{0, rows_above, width, height, buffer_width == 0 ? width : buffer_width},
        buffer_height_(rows_above == 0 ? height : rows_above + 2 * height),
        cursor_{0, rows_above} {
    rows_.assign(static_cast<std::size_t>(buffer_height_), blank_row());
  }

  calc::ConsolePlace cursor() override { return cursor_; }

  void move_cursor(calc::ConsolePlace place) override {
    if (place.column < 0 || place.column >= window_.buffer_width || place.row < 0 ||
        place.row >= buffer_height_) {
      faults_ += "cursor moved out of the buffer; ";
      return;
    }
    cursor_ = place;
  }

  void write_text(std::u16string_view text) override {
    for (std::size_t at = 0; at < text.size(); ++at) {
      char32_t code_point = text[at];
      if (code_point >= 0xD800 && code_point <= 0xDBFF && at + 1 < text.size() &&
          text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[at + 1] - 0xDC00U);
        ++at;
      } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
        faults_ += "half a surrogate pair written; ";
      }
      put(code_point);
    }
  }

  void blank(calc::ConsolePlace from, int cells) override {
    int at = from.row * window_.buffer_width + from.column;
    const int end = buffer_height_ * window_.buffer_width;
    for (; cells > 0 && at < end; --cells, ++at)
      cell(at / window_.buffer_width, at % window_.buffer_width) = " ";
  }

  calc::ConsoleWindow window() override { return window_; }

  /// Narrows or widens the window, the buffer keeping its width (as a console's does without
  /// wrapping on resize) and its text.
  void resize_window(int width) { window_.width = width; }

  /// The buffer's row at the window's top.
  int window_top() const { return window_.top; }

  /// One row's text, without the blanks at its end; every cell of the buffer's row counts.
  std::string row(int row) const {
    std::string text;
    for (const std::string& cell : rows_[static_cast<std::size_t>(row)]) text += cell;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  /// Writes that would fail on a real console.
  const std::string& faults() const { return faults_; }

 private:
  std::vector<std::string> blank_row() const {
    return std::vector<std::string>(static_cast<std::size_t>(window_.buffer_width), " ");
  }

  std::string& cell(int row, int column) {
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  void next_row() {
    cursor_.column = 0;
    if (cursor_.row + 1 < buffer_height_) {
      ++cursor_.row;
      window_.top = std::max(window_.top, cursor_.row - window_.height + 1);
      return;
    }
    rows_.erase(rows_.begin());
    rows_.push_back(blank_row());
  }

  void put(char32_t code_point) {
    if (code_point == '\r') {
      cursor_.column = 0;
      return;
    }
    if (code_point == '\n') {
      next_row();
      return;
    }
    const std::string character = utf8(code_point);
    const int columns = Screen::columns(code_point);
    if (columns == 0) {
      if (cursor_.column > 0) cell(cursor_.row, cursor_.column - 1) += character;
      return;
    }
    if (cursor_.column + columns > window_.buffer_width) next_row();
    // Writing over half of a wide character leaves its other half blank.
    if (cursor_.column > 0 && cell(cursor_.row, cursor_.column).empty()) {
      cell(cursor_.row, cursor_.column - 1) = " ";
    }
    const int after = cursor_.column + columns;
    if (after < window_.buffer_width && cell(cursor_.row, after).empty()) {
      cell(cursor_.row, after) = " ";
    }
    cell(cursor_.row, cursor_.column) = character;
    if (columns == 2) cell(cursor_.row, cursor_.column + 1).clear();
    cursor_.column = after;
    if (cursor_.column >= window_.buffer_width) next_row();
  }

  // Its own encoder, not the program's append_utf8: the fake console is the oracle the Windows
  // screen writer is checked against, so it must not share the code it checks.
  static std::string utf8(char32_t code_point) {
    std::string text;
    const auto byte = [&text](char32_t value) { text += static_cast<char>(value); };
    if (code_point < 0x80) {
      byte(code_point);
    } else if (code_point < 0x800) {
      byte(0xC0 | (code_point >> 6));
      byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      byte(0xE0 | (code_point >> 12));
      byte(0x80 | ((code_point >> 6) & 0x3F));
      byte(0x80 | (code_point & 0x3F));
    } else {
      byte(0xF0 | (code_point >> 18));
      byte(0x80 | ((code_point >> 12) & 0x3F));
      byte(0x80 | ((code_point >> 6) & 0x3F));
      byte(0x80 | (code_point & 0x3F));
    }
    return text;
  }

  calc::ConsoleWindow window_;
  int buffer_height_;
  std::vector<std::vector<std::string>> rows_;
  calc::ConsolePlace cursor_;
  std::string faults_;
};

}  // namespace screen
