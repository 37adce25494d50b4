// The drafts: a line of the history taken to edit, and another shown.
#include "calc/line_editor/drafts.h"

namespace calc {

void Drafts::start(const std::deque<std::string>& answers) {
  lines_.clear();
  lines_.reserve(answers.size() + 1);
  for (const std::string& answer : answers) lines_.emplace_back(answer);
  lines_.emplace_back();
  shown_ = lines_.size() - 1;
}

void Drafts::show(std::size_t entry, std::size_t cursor) {
  if (entry != shown_) lines_[entry].set_mark(0);
  shown_ = entry;
  lines_[entry].move_onto(cursor);
}

}  // namespace calc
