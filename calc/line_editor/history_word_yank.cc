// A word of an answer in the history: which answer a run of Alt-. has reached, and its words.
#include "calc/line_editor/history_word_yank.h"

#include <algorithm>
#include <vector>

namespace calc {

void HistoryWordYank::start(std::optional<int> number) {
  back_ = 0;
  direction_ = 1;
  number_ = number;
}

void HistoryWordYank::go_on(bool turn_round) {
  if (turn_round) direction_ = -direction_;
  if (direction_ > 0) {
    ++back_;
  } else if (back_ > 0) {
    // Stops at 0, as the unsigned `back_` would wrap below it.
    --back_;
  }
}

std::optional<std::size_t> HistoryWordYank::answer(std::size_t shown) const {
  // Compared before subtracting, for the same reason: with `back_` 2, draft 5 gives 2, but draft 2
  // gives none.
  if (shown < back_ + 1) return std::nullopt;
  return shown - back_ - 1;
}

std::optional<std::string_view> HistoryWordYank::word(std::string_view answer) const {
  std::vector<std::string_view> words;
  for (std::size_t at = answer.find_first_not_of(' '); at != std::string_view::npos;
       at = answer.find_first_not_of(' ', at)) {
    const std::size_t end = std::min(answer.find(' ', at), answer.size());
    words.push_back(answer.substr(at, end - at));
    at = end;
  }
  const auto size = static_cast<long>(words.size());
  // Of three words, no number gives 2, the last; -1 gives 3 - 1 - 1 = 1; -3 gives -1, which is no
  // word.
  const long wanted = !number_ ? size - 1 : *number_ < 0 ? size + *number_ - 1 : *number_;
  if (wanted < 0 || wanted >= size) return std::nullopt;
  // The view points into the caller's `answer`, so it lasts only as long as those bytes do.
  return words[static_cast<std::size_t>(wanted)];
}

}  // namespace calc
