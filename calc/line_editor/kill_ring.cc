// The kill ring: a run of kills joined into one piece, the oldest pieces going first.
#include "calc/line_editor/kill_ring.h"

namespace calc {

void KillRing::keep(std::string_view text, bool backward) {
  if (!killing_ || pieces_.empty()) {
    pieces_.emplace_back();
    if (pieces_.size() > max_pieces) pieces_.pop_front();
  }
  killing_ = true;
  std::string& piece = pieces_.back();
  if (backward) {
    piece.insert(0, text);
  } else {
    piece += text;
  }
  yank_piece_ = pieces_.size() - 1;
}

}  // namespace calc
