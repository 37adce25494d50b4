// Reverse incremental search through the history (Ctrl-R), as bash's readline finds matches.
#include "calc/line_editor/history_search.h"

#include "calc/line_editor/text_columns.h"

namespace calc {

void HistorySearch::start(std::size_t entry, std::size_t at) {
  if (!text_.empty()) last_text_ = text_;
  text_.clear();
  start_entry_ = entry_ = entry;
  start_at_ = at_ = at;
  failed_ = false;
  found_ = false;
}

void HistorySearch::extend(std::string_view character, const std::vector<std::string>& lines) {
  text_ += character;
  find(lines, entry_, at_);
}

void HistorySearch::shorten(const std::vector<std::string>& lines) {
  if (text_.empty()) return;
  text_.erase(previous_character(text_, text_.size()));
  entry_ = start_entry_;
  at_ = start_at_;
  failed_ = false;
  found_ = false;
  if (!text_.empty()) find(lines, start_entry_, start_at_);
}

void HistorySearch::find_older(const std::vector<std::string>& lines) {
  if (text_.empty()) {
    text_ = last_text_;
    if (!text_.empty()) find(lines, entry_, at_);
    return;
  }
  if (at_ > 0) {
    find(lines, entry_, at_ - 1);
  } else if (entry_ > 0) {
    find(lines, entry_ - 1, std::string::npos);
  } else {
    failed_ = true;
  }
}

void HistorySearch::find(const std::vector<std::string>& lines, std::size_t entry,
                         std::size_t before) {
  for (std::size_t line = entry + 1; line-- > 0; before = std::string::npos) {
    // A repeat of the line shown would look as if the search had not moved.
    if (found_ && line != entry_ && lines[line] == lines[entry_]) continue;
    const std::size_t found = lines[line].rfind(text_, before);
    if (found != std::string::npos) {
      entry_ = line;
      at_ = found;
      failed_ = false;
      found_ = true;
      return;
    }
  }
  failed_ = true;
}

std::string HistorySearch::prompt() const {
  return (failed_ ? "(failed reverse-i-search)'" : "(reverse-i-search)'") + text_ + "': ";
}

}  // namespace calc
