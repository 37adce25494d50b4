// The line being edited: changes made and undone, the cursor and the mark kept within the text.
#include "calc/line_editor/edited_line.h"

#include <algorithm>
#include <utility>

#include "calc/line_editor/text_columns.h"

namespace calc {

std::size_t on_character(std::string_view text, std::size_t at) {
  const std::size_t start = code_point_start(text, at);
  return start == at ? at : next_character(text, start);
}

void EditedLine::change(std::size_t from, std::size_t to, std::string_view inserted,
                        std::size_t cursor, bool typing_on) {
  if (typing_on && from == to && !edits_.empty() && edits_.back().removed.empty() &&
      edits_.back().at + edits_.back().inserted.size() == from) {
    edits_.back().inserted += inserted;
  } else {
    edits_.push_back(Edit{from, text_.substr(from, to - from), std::string(inserted), cursor_});
    edit_bytes_ += to - from;
  }
  edit_bytes_ += inserted.size();
  while (edit_bytes_ > max_undo_bytes) {
    edit_bytes_ -= edits_.front().removed.size() + edits_.front().inserted.size();
    edits_.pop_front();
  }
  mark_ = std::min(mark_, text_.size() - (to - from));
  text_.replace(from, to - from, inserted);
  cursor_ = on_character(text_, cursor);
}

void EditedLine::undo() {
  if (edits_.empty()) return;
  const Edit edit = std::move(edits_.back());
  edits_.pop_back();
  edit_bytes_ -= edit.removed.size() + edit.inserted.size();
  mark_ = std::min(mark_, text_.size() - edit.inserted.size());
  text_.replace(edit.at, edit.inserted.size(), edit.removed);
  cursor_ = on_character(text_, edit.cursor);
}

void EditedLine::revert(const std::string& original) {
  while (!edits_.empty()) undo();
  if (text_ != original) {
    text_ = original;
    cursor_ = on_character(text_, std::min(cursor_, text_.size()));
    mark_ = std::min(mark_, text_.size());
  }
}

void EditedLine::set(std::string text, std::size_t cursor) {
  text_ = std::move(text);
  edits_.clear();
  edit_bytes_ = 0;
  cursor_ = cursor;
}

}  // namespace calc
