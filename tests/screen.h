#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A terminal screen as far as the calculator draws on it: text, carriage return, line feed,
// wrapping at the right edge, the few escape sequences the line editor writes (cursor right and
// left, erase to the end of the row or of the screen, cursor home and erase the screen), and
// the requests to bracket pastes or not. Whatever else arrives is kept in `unknown`, so that a
// test can require there was none. Backspace and inserting or deleting characters in the row
// are there for bash's readline, which the tests compare the editor with. `reflow` narrows or
// widens the window as terminals that reflow their rows do (tmux, VTE, kitty).
namespace screen {

class Screen {
 public:
  explicit Screen(int width = 80) : width_(width) {}

  /// Takes bytes written to the terminal; a sequence cut short waits for the rest.
  void show(std::string_view bytes) {
    pending_ += bytes;
    std::size_t at = 0;
    while (at < pending_.size()) {
      const std::size_t used = take(std::string_view(pending_).substr(at));
      if (used == 0) break;
      at += used;
    }
    pending_.erase(0, at);
  }

  /// The rows down to the cursor's, each without the blanks at its end, joined by "\n".
  std::string text() const {
    std::string text;
    for (int row = 0; row <= cursor_row_; ++row) {
      if (row > 0) text += '\n';
      text += this->row(row);
    }
    return text;
  }

  /// Every row, down to the last that holds any text, each without the blanks at its end.
  std::string whole_text() const {
    std::string text;
    int last = cursor_row_;
    for (int row = static_cast<int>(rows_.size()) - 1; row > last; --row) {
      if (!this->row(row).empty()) last = row;
    }
    for (int row = 0; row <= last; ++row) {
      if (row > 0) text += '\n';
      text += this->row(row);
    }
    return text;
  }

  /// One row's text, without the blanks at its end.
  std::string row(int row) const {
    if (row >= static_cast<int>(rows_.size())) return {};
    std::string text;
    for (const std::string& cell : rows_[static_cast<std::size_t>(row)]) text += cell;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  int cursor_row() const { return cursor_row_; }
  /// The cursor's column; the width itself after a character was written in the last column.
  int cursor_column() const { return cursor_column_; }
  int width() const { return width_; }
  const std::string& unknown() const { return unknown_; }
  /// Whether the program last asked for pastes to be bracketed.
  bool pastes_bracketed() const { return pastes_bracketed_; }

  /// The window made `width` columns wide. Rows the terminal wrapped, and rows too wide for
  /// the new width, are joined and wrapped anew at it, as a terminal that reflows does; the
  /// cursor stays on the character it was on.
  void reflow(int width) {
    cells(cursor_row_);
    std::vector<std::vector<std::string>> lines;  // each row with the rows it wrapped onto
    std::size_t cursor_line = 0;
    std::size_t cursor_at = 0;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (row == 0 || !wrapped_[row - 1]) lines.emplace_back();
      if (static_cast<int>(row) == cursor_row_) {
        cursor_line = lines.size() - 1;
        cursor_at = lines.back().size() + static_cast<std::size_t>(cursor_column_);
      }
      lines.back().insert(lines.back().end(), rows_[row].begin(), rows_[row].end());
    }
    rows_.clear();
    wrapped_.clear();
    width_ = width;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      std::vector<std::string>& cells = lines[line];
      std::size_t end = cells.size();
      while (end > 0 && cells[end - 1] == " ") --end;
      if (line == cursor_line) end = std::max(end, cursor_at);
      cells.resize(end, " ");
      rows_.emplace_back();
      for (std::size_t at = 0; at <= cells.size(); ++at) {
        const bool wide = at + 1 < cells.size() && cells[at + 1].empty();
        if (static_cast<int>(rows_.back().size()) + (wide ? 2 : 1) > width && at < cells.size()) {
          rows_.back().resize(static_cast<std::size_t>(width), " ");
          wrapped_.push_back(true);
          rows_.emplace_back();
        }
        if (line == cursor_line && at == cursor_at) {
          cursor_row_ = static_cast<int>(rows_.size()) - 1;
          cursor_column_ = static_cast<int>(rows_.back().size());
        }
        if (at < cells.size()) rows_.back().push_back(cells[at]);
      }
      rows_.back().resize(static_cast<std::size_t>(width), " ");
      wrapped_.push_back(false);
    }
  }

  /// Columns of a code point, from broad blocks of its own rather than the program's table,
  /// and the few characters the tests draw that those miss.
  static int columns(char32_t code_point) {
    if ((code_point >= 0x300 && code_point <= 0x36F) || code_point == 0x064B ||
        code_point == 0x0E31 || code_point == 0x3099) {
      return 0;
    }
    const bool wide = code_point == 0x2B1B || code_point == 0x2B50 || code_point == 0x1F004 ||
                      code_point == 0x1F201 || code_point == 0x1F7E0 || code_point == 0x1FAE0 ||
                      (code_point >= 0x1100 && code_point <= 0x115F) ||
                      (code_point >= 0x2E80 && code_point <= 0xA4CF) ||
                      (code_point >= 0xAC00 && code_point <= 0xD7A3) ||
                      (code_point >= 0xF900 && code_point <= 0xFAFF) ||
                      (code_point >= 0xFF00 && code_point <= 0xFF60) ||
                      (code_point >= 0x1F300 && code_point <= 0x1F64F) ||
                      (code_point >= 0x1F900 && code_point <= 0x1F9FF);
    return wide ? 2 : 1;
  }

 private:
  std::vector<std::string>& cells(int row) {
    while (static_cast<int>(rows_.size()) <= row) {
      rows_.emplace_back(static_cast<std::size_t>(width_), " ");
      wrapped_.push_back(false);
    }
    return rows_[static_cast<std::size_t>(row)];
  }

  // Interprets what `bytes` starts with; how many bytes that took, 0 if they are too few.
  std::size_t take(std::string_view bytes) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == '\r') {
      cursor_column_ = 0;
    } else if (first == '\b') {
      cursor_column_ = std::max(std::min(cursor_column_, width_ - 1) - 1, 0);
    } else if (first == '\n') {
      ++cursor_row_;
      cursor_column_ = std::min(cursor_column_, width_ - 1);
    } else if (first == 0x1B) {
      return take_escape(bytes);
    } else if (first < 0x20 || first == 0x7F) {
      unknown_ += bytes[0];
    } else {
      return take_character(bytes);
    }
    return 1;
  }

  std::size_t take_escape(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    if (bytes[1] != '[') {
      unknown_ += bytes.substr(0, 2);
      return 2;
    }
    std::size_t end = 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) ++end;
    if (end == bytes.size()) return 0;
    const std::string parameters(bytes.substr(2, end - 2));
    if (parameters == "?2004" && (bytes[end] == 'h' || bytes[end] == 'l')) {
      pastes_bracketed_ = bytes[end] == 'h';
      return end + 1;
    }
    if (parameters.find_first_not_of("0123456789") != std::string::npos) {
      unknown_ += bytes.substr(0, end + 1);
      return end + 1;
    }
    // A count of 0 moves one column, as no count does: a terminal never takes it as no move.
    const int count = parameters.empty() ? 1 : std::max(std::stoi(parameters), 1);
    const int column = std::min(cursor_column_, width_ - 1);
    switch (bytes[end]) {
      case 'C':
        cursor_column_ = std::min(column + count, width_ - 1);
        break;
      case 'D':
        cursor_column_ = std::max(column - count, 0);
        break;
      case 'K':
        if (!parameters.empty()) unknown_ += bytes.substr(0, end + 1);
        std::fill(cells(cursor_row_).begin() + column, cells(cursor_row_).end(), " ");
        wrapped_[static_cast<std::size_t>(cursor_row_)] = false;
        break;
      case 'H':
        if (!parameters.empty()) unknown_ += bytes.substr(0, end + 1);
        cursor_row_ = 0;
        cursor_column_ = 0;
        break;
      case 'J':
        // From the cursor to the end of the screen, or the whole screen, whose rows then hold
        // nothing.
        if (parameters == "2") {
          rows_.clear();
          wrapped_.clear();
          break;
        }
        if (!parameters.empty()) unknown_ += bytes.substr(0, end + 1);
        std::fill(cells(cursor_row_).begin() + column, cells(cursor_row_).end(), " ");
        rows_.resize(static_cast<std::size_t>(cursor_row_) + 1);
        wrapped_.resize(rows_.size());
        wrapped_.back() = false;
        break;
      case '@':
      case 'P':
        shift_row(column, bytes[end] == '@' ? count : -count);
        break;
      default:
        unknown_ += bytes.substr(0, end + 1);
    }
    return end + 1;
  }

  // Moves the rest of the row from `column` by `columns`, right (blanks in its place) or left
  // (blanks at the row's end), as inserting or deleting characters does.
  void shift_row(int column, int columns) {
    std::vector<std::string>& row = cells(cursor_row_);
    const auto from = row.begin() + column;
    const int room = width_ - column;
    const int moved = std::min(columns < 0 ? -columns : columns, room);
    if (columns > 0) {
      std::rotate(from, row.end() - moved, row.end());
      std::fill(from, from + moved, " ");
    } else {
      std::rotate(from, from + moved, row.end());
      std::fill(row.end() - moved, row.end(), " ");
    }
  }

  std::size_t take_character(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (bytes.size() < length) return 0;
    char32_t code_point = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t at = 1; at < length; ++at) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[at]) & 0x3FU);
    }
    const std::string character(bytes.substr(0, length));
    const int wide = columns(code_point);
    if (wide == 0) {
      if (cursor_column_ > 0)
        cells(cursor_row_)[static_cast<std::size_t>(cursor_column_ - 1)] += character;
      return length;
    }
    if (cursor_column_ + wide > width_) {
      cells(cursor_row_);
      wrapped_[static_cast<std::size_t>(cursor_row_)] = true;
      ++cursor_row_;
      cursor_column_ = 0;
    }
    std::vector<std::string>& row = cells(cursor_row_);
    const auto column = static_cast<std::size_t>(cursor_column_);
    // Writing over half of a wide character leaves its other half blank.
    if (row[column].empty() && column > 0) row[column - 1] = " ";
    if (column + static_cast<std::size_t>(wide) < row.size() &&
        row[column + static_cast<std::size_t>(wide)].empty()) {
      row[column + static_cast<std::size_t>(wide)] = " ";
    }
    row[column] = character;
    if (wide == 2) row[column + 1].clear();
    cursor_column_ += wide;
    return length;
  }

  int width_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> wrapped_;  // for each row, whether the terminal wrapped it onto the next
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::string pending_;
  std::string unknown_;
  bool pastes_bracketed_ = false;
};

}  // namespace screen
