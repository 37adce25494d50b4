#include "calc/line_editor.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "calc/text_columns.h"

namespace calc {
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

bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

bool terminal_can_edit(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

void LineEditor::start_line(int width) {
  drafts_.assign(history_.begin(), history_.end());
  drafts_.emplace_back();
  shown_ = drafts_.size() - 1;
  cursor_ = 0;
  state_ = LineState::editing;
  width_ = width;
  first_shown_ = 0;
  shown_row_.clear();
  shown_column_ = 0;
  row_known_ = true;
}

LineState LineEditor::take(char byte) {
  if (state_ != LineState::editing) return state_;
  keys_.take(byte);
  return act_on_keys();
}

LineState LineEditor::pause() {
  if (state_ != LineState::editing) return state_;
  keys_.pause();
  return act_on_keys();
}

void LineEditor::discard(char byte) {
  keys_.take(byte);
  while (keys_.next_key()) {
  }
}

LineState LineEditor::act_on_keys() {
  while (state_ == LineState::editing) {
    const std::optional<Key> key = keys_.next_key();
    if (!key) break;
    act(*key);
  }
  return state_;
}

void LineEditor::act(const Key& key) {
  std::string& text = drafts_[shown_];
  switch (key.action) {
    case KeyAction::insert:
      if (text.size() + key.character.size() > max_line_bytes) return;
      text.insert(cursor_, key.character);
      cursor_ += key.character.size();
      return;
    case KeyAction::enter:
      end_line();
      return;
    case KeyAction::left:
      cursor_ = previous_character(text, cursor_);
      return;
    case KeyAction::right:
      cursor_ = next_character(text, cursor_);
      return;
    case KeyAction::home:
      cursor_ = 0;
      return;
    case KeyAction::end:
      cursor_ = text.size();
      return;
    case KeyAction::previous_line:
      if (shown_ > 0) show_line(shown_ - 1);
      return;
    case KeyAction::next_line:
      if (shown_ + 1 < drafts_.size()) show_line(shown_ + 1);
      return;
    case KeyAction::delete_before:
      erase(previous_character(text, cursor_), cursor_);
      return;
    case KeyAction::delete_or_end_input:
      if (text.empty()) {
        state_ = LineState::input_ended;
        return;
      }
      [[fallthrough]];
    case KeyAction::delete_under:
      erase(cursor_, next_character(text, cursor_));
      return;
    case KeyAction::delete_to_end:
      erase(cursor_, text.size());
      return;
    case KeyAction::delete_to_start:
      erase(0, cursor_);
      return;
    case KeyAction::delete_word_before: {
      // As bash's unix-word-rubout: the spaces before the cursor, then the word before them.
      std::size_t start = cursor_;
      while (start > 0 && text[start - 1] == ' ') --start;
      while (start > 0 && text[start - 1] != ' ') --start;
      erase(start, cursor_);
      return;
    }
  }
}

void LineEditor::show_line(std::size_t entry) {
  shown_ = entry;
  cursor_ = drafts_[shown_].size();
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  drafts_[shown_].erase(from, to - from);
  cursor_ = from;
}

void LineEditor::end_line() {
  state_ = LineState::ended;
  const std::string& text = line();
  // The whole line stays on screen, as the terminal's own line mode leaves it: typed at its
  // end, the same bytes as that mode's echo; too long for the row, written out to wrap.
  draw_view();
  const std::string shown = screen_text(text);
  if (first_shown_ != 0 || shown_row_ != shown) {
    screen_ += "\r\x1b[K";
    screen_ += shown;
  }
  screen_ += "\r\n";
  if (is_blank(text) || (!history_.empty() && history_.back() == text)) return;
  history_.push_back(text);
  if (history_.size() > max_history_lines) history_.pop_front();
}

void LineEditor::redraw(int width) {
  width_ = width;
  row_known_ = false;
}

std::string LineEditor::screen_update() {
  // An ended input leaves the row as its empty line.
  if (state_ != LineState::ended) draw_view();
  return std::exchange(screen_, {});
}

// Chooses the part of a line too long for the row: the last column stays unused, so that the
// terminal never wraps, and the character under the cursor, or the blank after the line, is
// always in view.
void LineEditor::scroll_to_cursor() {
  const std::string_view text = line();
  const int room = std::max(width_ - 1, 2);
  if (cursor_ < first_shown_) first_shown_ = cursor_;
  const int under_cursor =
      cursor_ < text.size()
          ? std::max(text_columns(text.substr(cursor_, next_character(text, cursor_) - cursor_)), 1)
          : 1;
  int before = text_columns(text.substr(first_shown_, cursor_ - first_shown_));
  while (first_shown_ < cursor_ && before + under_cursor > room) {
    const std::size_t next = next_character(text, first_shown_);
    before -= text_columns(text.substr(first_shown_, next - first_shown_));
    first_shown_ = next;
  }
  // Where the end of the line has come into view, the view takes in as much before it as fits.
  int rest = columns_within(text.substr(first_shown_), room) + 1;
  while (first_shown_ > 0) {
    const std::size_t previous = previous_character(text, first_shown_);
    const int columns = text_columns(text.substr(previous, first_shown_ - previous));
    if (rest + columns > room) break;
    rest += columns;
    first_shown_ = previous;
  }
}

void LineEditor::draw_view() {
  scroll_to_cursor();
  const std::string shown = screen_text(line());
  const std::string_view text = shown;
  const int room = std::max(width_ - 1, 2);
  std::size_t end = first_shown_;
  int row_columns = 0;
  for (std::size_t next = 0; end < text.size(); end = next) {
    next = next_character(text, end);
    const int columns = text_columns(text.substr(end, next - end));
    if (row_columns + columns > room) break;
    row_columns += columns;
  }
  const std::string_view row = text.substr(first_shown_, end - first_shown_);
  const int column = text_columns(text.substr(first_shown_, cursor_ - first_shown_));

  if (row_known_ && row == shown_row_) {
    move_cursor(screen_, column - shown_column_);
  } else if (row_known_ && row.starts_with(shown_row_) &&
             shown_column_ == text_columns(shown_row_) && column == row_columns) {
    // Typing at the end of the line: only what was added, as a terminal echoes it.
    screen_ += row.substr(shown_row_.size());
  } else {
    screen_ += '\r';
    screen_ += row;
    screen_ += "\x1b[K";
    move_cursor(screen_, column - row_columns);
  }
  shown_row_ = row;
  shown_column_ = column;
  row_known_ = true;
}

}  // namespace calc
