// Incremental search through the history, backward (Ctrl-R) and forward (Ctrl-S), as bash's
// readline finds matches.
#include "calc/line_editor/history_search.h"

#include "calc/line_editor/text_columns.h"

namespace calc {

void HistorySearch::start(std::size_t entry, std::size_t at, bool forward) {
  // A search left with no text keeps the older `last_text_`, so opening and closing a search does
  // not lose it.
  if (!text_.empty()) last_text_ = text_;
  text_.clear();
  forward_ = forward;
  start_entry_ = entry_ = reached_ = scanned_ = entry;
  start_at_ = at_ = at;
  scan_at_ = static_cast<std::ptrdiff_t>(at);
  failed_ = false;
  found_ = false;
}

void HistorySearch::extend(std::string_view character, const Drafts& lines) {
  text_ += character;
  search(lines);
}

void HistorySearch::shorten(const Drafts& lines) {
  if (text_.empty()) return;
  text_.erase(previous_character(text_, text_.size()));
  // A shorter text may match nearer the start than the longer one did, so the scan goes back to
  // where the search began, and no match is left to pass over.
  entry_ = reached_ = scanned_ = start_entry_;
  at_ = start_at_;
  scan_at_ = static_cast<std::ptrdiff_t>(start_at_);
  failed_ = false;
  found_ = false;
  if (!text_.empty()) search(lines);
}

void HistorySearch::find_again(bool forward, const Drafts& lines) {
  if (forward != forward_) {
    // Readline turns round where the scan stands, without a step.
    forward_ = forward;
  } else if (text_.empty()) {
    text_ = last_text_;
    if (text_.empty()) return;
  } else if (!forward_ && scan_at_ >= 0) {
    // Steps off the match shown, which would otherwise be found again. From 0 this gives -1, so
    // the backward scan skips the rest of this line and goes on to an older one.
    --scan_at_;
  } else if (scan_at_ != static_cast<std::ptrdiff_t>(lines.text(scanned_).size())) {
    ++scan_at_;
  }
  search(lines);
}

bool HistorySearch::matches_at(const std::string& line, std::ptrdiff_t at) const {
  const auto from = static_cast<std::size_t>(at);
  return at >= 0 && from <= line.size() && line.compare(from, text_.size(), text_) == 0;
}

void HistorySearch::search(const Drafts& lines) {
  // An empty text fails at once, without moving the scan.
  failed_ = text_.empty();
  const auto length = static_cast<std::ptrdiff_t>(text_.size());
  while (!failed_) {
    // Along the line scanned.
    const std::ptrdiff_t limit =
        static_cast<std::ptrdiff_t>(lines.text(scanned_).size()) - length + 1;
    // `limit` is one past the last place where the text fits: 2 bytes in a line of 5 give 4, so
    // places 0 to 3 are tried.
    while (forward_ ? scan_at_ < limit : scan_at_ >= 0) {
      if (matches_at(lines.text(scanned_), scan_at_)) {
        entry_ = reached_;
        at_ = static_cast<std::size_t>(scan_at_);
        found_ = true;
        return;
      }
      scan_at_ += forward_ ? 1 : -1;
      if (scan_at_ < 0) {
        scan_at_ = 0;
        break;
      }
    }
    // On to the next line that may hold it: a repeat of the match shown would look as if the
    // search had not moved.
    do {
      if (forward_ ? reached_ + 1 == lines.size() : reached_ == 0) {
        failed_ = true;
        break;
      }
      reached_ = forward_ ? reached_ + 1 : reached_ - 1;
      // Set only after a step to another line, so that on failure it still names the last line
      // come to.
      scanned_ = reached_;
    } while ((found_ && lines.text(reached_) == lines.text(entry_)) ||
             text_.size() > lines.text(reached_).size());
    if (!failed_) {
      // The loop above passed over shorter lines, so this is never negative: 2 bytes in a line of
      // 5 start at 3.
      scan_at_ = forward_ ? 0 : static_cast<std::ptrdiff_t>(lines.text(scanned_).size()) - length;
    }
  }
  // Only a failure gets here, since a match returns from within the loop.
  reached_ = entry_;
}

std::string HistorySearch::prompt() const {
  return std::string(failed_ ? "(failed " : "(") + (forward_ ? "" : "reverse-") + "i-search)'" +
         text_ + "': ";
}

}  // namespace calc
