// A word of an answer in the history put in the line: Alt-. and Alt-Ctrl-Y.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace calc {

/// Readline's yank-last-arg (Alt-.) and yank-nth-arg (Alt-Ctrl-Y): which word of which answer
/// a run of them puts in. Words are parted by spaces, as bash's history splits a line, and
/// numbered from 0, or back from the end when negative (-1 the one before the last), as bash's
/// history numbers them. Each Alt-. of a run goes one answer further back, or, once a negative
/// count turned the run round, one forward again. It knows nothing of the line: the editor puts
/// the word in, and takes out the one put in before.
class HistoryWordYank {
 public:
  /// Begins a run on the answer before the line shown: the word numbered `number`, or the last
  /// word when none.
  void start(std::optional<int> number);

  /// Another Alt-. of the run: turned round first when `turn_round`, then on one answer the way
  /// the run goes, never forward beyond where it began.
  void go_on(bool turn_round);

  /// The draft whose word the run puts in, counted back from `shown`, the draft shown; none
  /// when the run has gone back beyond the oldest answer.
  std::optional<std::size_t> answer(std::size_t shown) const;

  /// The word of `answer` the run puts in; none when it has no word of that number.
  std::optional<std::string_view> word(std::string_view answer) const;

  /// Whether the last key of the run put a word in, which the next one takes out first.
  bool put_in() const { return put_in_; }
  void set_put_in(bool put_in) { put_in_ = put_in; }

 private:
  std::size_t back_ = 0;       // how many answers back beyond the one before the line
  int direction_ = 1;          // a negative count turns a run round
  std::optional<int> number_;  // the word the run puts in; none for the last
  bool put_in_ = false;
};

}  // namespace calc
