// The tests' terminal screen: what the line editor, bash's readline and wine's console host draw.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A terminal screen as xterm keeps it, for the sequences the tests meet. The line editor writes
// text, carriage return, line feed, cursor right and left, erase to the end of the row or of the
// screen, cursor home and erase the screen, and the requests to bracket pastes or not. Bash's
// readline also writes backspace and inserts or deletes characters in the row. Wine's console
// host places the cursor by row and column, moves it up and down, erases characters, and sets
// colours and modes such as the cursor shown, which change nothing here. Whatever else arrives
// is kept in `unknown`, so that a test can require there was none.
//
// A screen with a height scrolls its rows up from the bottom row, as a window does. One without
// holds every row written, none scrolled away: the rows from where the program started. A
// character in the last column leaves the cursor past it, and the next character wraps; a
// control character or a sequence other than colours and modes first brings the cursor back
// to the last column, as xterm does. `reflow` narrows or widens the window as terminals that
// reflow their rows do (tmux, VTE, kitty).
namespace screen {

/// A terminal's rows of cells and its cursor, drawn on by the bytes it is shown.
class Screen {
 public:
  /// A screen `width` columns wide, `height` rows high, or of rows without end with 0.
  explicit Screen(int width = 80, int height = 0) : width_(width), height_(height) {
    hold_rows(height_);
  }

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
  /// How many times the rows scrolled off the top were cleared (`ESC [ 3 J`).
  int scrollback_clears() const { return scrollback_clears_; }

  /// The window made `width` columns wide. Rows the terminal wrapped, and rows too wide for
  /// the new width, are joined and wrapped anew at it, as a terminal that reflows does; the
  /// cursor stays on the character it was on. For a screen without a height.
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
  // The row, made along with those above it if they were never written.
  std::vector<std::string>& cells(int row) {
    hold_rows(row + 1);
    return rows_[static_cast<std::size_t>(row)];
  }

  // Makes the screen hold at least `count` rows, blank ones added at the bottom.
  void hold_rows(int count) {
    while (static_cast<int>(rows_.size()) < count) {
      rows_.emplace_back(static_cast<std::size_t>(width_), " ");
      wrapped_.push_back(false);
    }
  }

  // The cursor's column with no wrap pending.
  int column() const { return std::min(cursor_column_, width_ - 1); }

  void line_feed() {
    cursor_column_ = column();
    if (height_ == 0 || cursor_row_ + 1 < height_) {
      ++cursor_row_;
      return;
    }
    rows_.erase(rows_.begin());
    wrapped_.erase(wrapped_.begin());
    hold_rows(height_);
  }

  // Blanks the cursor's row from column `from` up to `to`.
  void erase(int from, int to) {
    std::vector<std::string>& row = cells(cursor_row_);
    std::fill(row.begin() + std::max(from, 0), row.begin() + std::clamp(to, 0, width_), " ");
  }

  // Interprets what `bytes` starts with; how many bytes that took, 0 if they are too few.
  std::size_t take(std::string_view bytes) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == 0x1B) return take_escape(bytes);
    if (first >= 0x20 && first != 0x7F) return take_character(bytes);
    if (first == '\r') {
      cursor_column_ = 0;
    } else if (first == '\n') {
      line_feed();
    } else if (first == '\b') {
      cursor_column_ = std::max(column() - 1, 0);
    } else {
      unknown_ += bytes[0];
      cursor_column_ = column();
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
    take_sequence(bytes.substr(2, end - 2), bytes[end], bytes.substr(0, end + 1));
    return end + 1;
  }

  // Whether a sequence is one that only wine's console host writes among the programs tested.
  static bool is_console_host_only(std::string_view parameters, char final) {
    const std::string_view host_only = "ABGXfmhl";
    if (host_only.find(final) != std::string_view::npos) return true;
    if (final == 'H') return !parameters.empty();
    if (final == 'K') return !parameters.empty() && parameters != "0";
    if (final == 'J') return parameters == "1";
    return false;
  }

  // Carries out the control sequence `sequence`: its `parameters` and its `final` character.
  void take_sequence(std::string_view parameters, char final, std::string_view sequence) {
    if (parameters == "?2004" && (final == 'h' || final == 'l')) {
      pastes_bracketed_ = final == 'h';
      return;
    }
    // Only a console host places the cursor by row and column, moves it up or down, erases
    // characters or sets colours and modes: on a screen without a height, a terminal program's,
    // they are unknown, so that the tests of the line editor still find any it writes.
    if (height_ == 0 && is_console_host_only(parameters, final)) {
      unknown_ += sequence;
      return;
    }
    // Colours, and modes such as the cursor shown, leave even a wrap pending as it is.
    if (final == 'm' || final == 'h' || final == 'l') return;
    cursor_column_ = column();
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) {
      unknown_ += sequence;
      return;
    }
    std::vector<int> numbers;  // an empty field is 0
    for (std::size_t at = 0; at <= parameters.size();) {
      const std::size_t field_end = std::min(parameters.find(';', at), parameters.size());
      int value = 0;
      std::from_chars(parameters.data() + at, parameters.data() + field_end, value);
      numbers.push_back(std::min(value, 100000));
      at = field_end + 1;
    }
    // A count or place of 0 is taken as 1, as no count is: a terminal never takes it as no move.
    const auto number = [&numbers](std::size_t index) {
      return index < numbers.size() ? std::max(numbers[index], 1) : 1;
    };
    const int kind = numbers[0];  // of erasure
    const int last_row = height_ == 0 ? 100000 : height_ - 1;
    switch (final) {
      case 'A':
        cursor_row_ = std::max(cursor_row_ - number(0), 0);
        break;
      case 'B':
        cursor_row_ = std::min(cursor_row_ + number(0), last_row);
        break;
      case 'C':
        cursor_column_ = std::min(column() + number(0), width_ - 1);
        break;
      case 'D':
        cursor_column_ = std::max(column() - number(0), 0);
        break;
      case 'G':
        cursor_column_ = std::min(number(0), width_) - 1;
        break;
      case 'H':
      case 'f':
        cursor_row_ = std::min(number(0) - 1, last_row);
        cursor_column_ = std::min(number(1), width_) - 1;
        break;
      case 'K':
        // From the cursor to the row's end, from the row's start to the cursor, or all of it.
        if (kind == 1) {
          erase(0, column() + 1);
        } else if (kind == 0 || kind == 2) {
          erase(kind == 0 ? column() : 0, width_);
          wrapped_[static_cast<std::size_t>(cursor_row_)] = false;
        } else {
          unknown_ += sequence;
        }
        break;
      case 'J':
        erase_in_screen(kind, sequence);
        break;
      case 'X':
        erase(column(), column() + number(0));
        break;
      case '@':
      case 'P':
        shift_row(column(), final == '@' ? number(0) : -number(0));
        break;
      default:
        unknown_ += sequence;
    }
  }

  // From the cursor to the end of the screen, from its start to the cursor, or the whole
  // screen. Rows below what is left hold nothing.
  void erase_in_screen(int kind, std::string_view sequence) {
    if (kind == 1) {
      for (int row = 0; row < cursor_row_; ++row) {
        std::vector<std::string>& cleared = cells(row);
        std::fill(cleared.begin(), cleared.end(), " ");
        wrapped_[static_cast<std::size_t>(row)] = false;
      }
      erase(0, column() + 1);
      return;
    }
    if (kind == 3) {
      // The rows scrolled off the top: this screen keeps none apart from its rows, so only
      // the count of clears tells that it came.
      ++scrollback_clears_;
      return;
    }
    if (kind == 2) {
      rows_.clear();
      wrapped_.clear();
    } else if (kind == 0) {
      erase(column(), width_);
      rows_.resize(static_cast<std::size_t>(cursor_row_) + 1);
      wrapped_.resize(rows_.size());
      wrapped_.back() = false;
    } else {
      unknown_ += sequence;
    }
    hold_rows(height_);
  }

  // Moves the rest of the row from `column` by `columns`, right (blanks in its place) or left
  // (blanks at the row's end), as inserting or deleting characters does.
  void shift_row(int column, int columns) {
    std::vector<std::string>& row = cells(cursor_row_);
    const auto at = static_cast<std::size_t>(column);
    // A wide character the shift parts, or whose half it moves away, is left blank, as xterm
    // leaves it: else the half that stays would be taken for a whole character later.
    if (row[at].empty() && at > 0) {
      row[at - 1] = " ";
      row[at] = " ";
    }
    const auto from = row.begin() + column;
    const int room = width_ - column;
    const int moved = std::min(columns < 0 ? -columns : columns, room);
    if (columns > 0) {
      const auto last_kept = row.end() - moved - 1;
      if (last_kept > from && (last_kept + 1)->empty()) *last_kept = " ";
      std::rotate(from, row.end() - moved, row.end());
      std::fill(from, from + moved, " ");
    } else {
      std::rotate(from, from + moved, row.end());
      std::fill(row.end() - moved, row.end(), " ");
      if (row[at].empty()) row[at] = " ";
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
      line_feed();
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
  int height_;  // 0 for rows without end
  std::vector<std::vector<std::string>> rows_;
  std::vector<bool> wrapped_;  // for each row, whether the terminal wrapped it onto the next
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::string pending_;
  std::string unknown_;
  bool pastes_bracketed_ = false;
  int scrollback_clears_ = 0;
};

}  // namespace screen
