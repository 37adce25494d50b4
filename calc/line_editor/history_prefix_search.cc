// The history searched by the text before the cursor: the answers that start with it, in turn.
#include "calc/line_editor/history_prefix_search.h"

#include <cstdlib>

namespace calc {

void HistoryPrefixSearch::start(std::string_view sought, std::size_t entry) {
  sought_ = sought;
  found_entry_ = entry;
  found_.clear();
}

std::optional<std::size_t> HistoryPrefixSearch::find(const Drafts& drafts, int count) {
  const bool forward = count < 0;
  // The answers entered, without the line being typed after them.
  const std::size_t answers = drafts.answers();
  bool found = false;
  for (std::size_t entry = found_entry_, wanted = static_cast<std::size_t>(std::abs(count));
       wanted > 0;) {
    if (forward ? entry + 1 >= answers : entry == 0) break;
    entry = forward ? entry + 1 : entry - 1;
    const std::string& answer = drafts.text(entry);
    if (!answer.starts_with(sought_)) continue;
    found_entry_ = entry;
    if (answer == found_) continue;
    found_ = answer;
    found = true;
    --wanted;
  }
  if (!found) return std::nullopt;
  return found_entry_;
}

}  // namespace calc
