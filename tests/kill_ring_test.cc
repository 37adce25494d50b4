// The kill ring's own tests: runs of kills joined, the oldest pieces going, yank-pop's turns.
#include "calc/line_editor/kill_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace calc {
namespace {

TEST(KillRing, ARunOfKillsMakesOnePieceInTheLinesOrder) {
  KillRing ring;
  ring.keep("b", false);
  ring.keep("c", false);  // after the cursor: after what the run took
  ring.keep("a", true);   // before it: before
  EXPECT_EQ(ring.yank_piece(), "abc");
  ring.end_run();
  ring.keep("d", true);
  EXPECT_EQ(ring.yank_piece(), "d");
  EXPECT_EQ(ring.piece_before(), "abc");
}

TEST(KillRing, KeepsTheNewestTenPiecesAndYankPopGoesRoundThem) {
  KillRing ring;
  for (int piece = 0; piece <= static_cast<int>(KillRing::max_pieces); ++piece) {
    ring.keep(std::to_string(piece), false);
    ring.end_run();
  }
  // Piece 0 went: back from 10 through 1, then round to 10 again.
  std::string walked = ring.yank_piece();
  for (std::size_t turn = 0; turn < KillRing::max_pieces; ++turn) {
    ring.turn_back();
    walked += "," + ring.yank_piece();
  }
  EXPECT_EQ(walked, "10,9,8,7,6,5,4,3,2,1,10");
  // A kill turns yank to the newest piece again.
  ring.turn_back();
  ring.keep("x", false);
  EXPECT_EQ(ring.yank_piece(), "x");
}

TEST(KillRing, OnlyTheKeyRightAfterAYankIsAfterAYank) {
  KillRing ring;
  ring.keep("a", false);
  ring.next_key();
  EXPECT_FALSE(ring.after_yank());
  ring.yanked();
  ring.next_key();
  EXPECT_TRUE(ring.after_yank());
  ring.next_key();
  EXPECT_FALSE(ring.after_yank());
}

}  // namespace
}  // namespace calc
