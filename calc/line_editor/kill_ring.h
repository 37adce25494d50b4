// The kill ring: the text the kills took, a piece for each run of them, and what yank puts back.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace calc {

/// Readline's kill ring: each run of kills makes one piece, the oldest piece going once there
/// are more than `max_pieces`. Yank puts back the piece it is turned to, the newest after a
/// kill, and yank-pop, right after a yank, turns it back one, round from the oldest to the
/// newest. It knows nothing of the line: the editor takes the text out and puts it back.
class KillRing {
 public:
  /// The most pieces kept. Ten, as in readline, which keeps ten unless a program sets another
  /// number.
  static constexpr std::size_t max_pieces = 10;

  /// Keeps `text` that a kill took: with what the run of kills going on took, before it when
  /// `backward` (a kill before the cursor), else after it; a new piece when no run goes on.
  /// Either way the run goes on, and yank is turned to the newest piece.
  void keep(std::string_view text, bool backward);

  /// Ends the run of kills: the next kill makes a new piece.
  void end_run() { killing_ = false; }

  bool empty() const { return pieces_.empty(); }

  /// The piece yank puts back; only when not `empty()`.
  const std::string& yank_piece() const { return pieces_[yank_piece_]; }

  /// The piece yank-pop puts back in place of `yank_piece()`: the one before it, or the newest
  /// after the oldest; only when not `empty()`.
  const std::string& piece_before() const { return pieces_[before()]; }

  /// Turns yank to `piece_before()`.
  void turn_back() { yank_piece_ = before(); }

  /// Tells that a key put a piece back, which yank-pop, as the next key, may replace.
  void yanked() { yanked_ = true; }

  /// Tells that another key is acted on: only the key right after a yank is `after_yank()`.
  void next_key() {
    after_yank_ = yanked_;
    yanked_ = false;
  }

  /// Whether the key acted on came right after a key that put a piece back.
  bool after_yank() const { return after_yank_; }

 private:
  std::size_t before() const { return yank_piece_ == 0 ? pieces_.size() - 1 : yank_piece_ - 1; }

  std::deque<std::string> pieces_;  // oldest first
  std::size_t yank_piece_ = 0;
  bool killing_ = false;  // a run of kills has taken text, which the next one adds to
  bool yanked_ = false;   // the key acted on put a piece back
  bool after_yank_ = false;
};

}  // namespace calc
