// The history searched for a text typed in full: the text read, then sought answer by answer.
#include "calc/line_editor/non_incremental_search.h"

#include "calc/line_editor/text_columns.h"

namespace calc {

void NonIncrementalSearch::start(bool forward) {
  forward_ = forward;
  text_.clear();
}

bool NonIncrementalSearch::rub_out() {
  if (text_.empty()) return false;
  text_.erase(previous_character(text_, text_.size()));
  return true;
}

void NonIncrementalSearch::rub_out_word() {
  text_.erase(spaced_word_start_before(text_, text_.size()));
}

std::optional<TextFound> NonIncrementalSearch::seek(const Drafts& drafts) {
  if (!text_.empty()) {
    last_text_ = text_;
    last_entry_ = drafts.shown();
  }
  const std::size_t answers = drafts.answers();
  // The answer the last text found may be gone from a shorter history: then nothing is found.
  for (std::size_t entry = last_entry_; entry <= answers;) {
    if (forward_ ? entry + 1 >= answers : entry == 0) break;
    entry = forward_ ? entry + 1 : entry - 1;
    const std::string& answer = drafts.text(entry);
    const std::size_t at = forward_ ? answer.find(last_text_) : answer.rfind(last_text_);
    if (at == std::string::npos) continue;
    last_entry_ = entry;
    return TextFound{entry, at};
  }
  return std::nullopt;
}

}  // namespace calc
