// The tests' screen model where a window of fixed rows differs from a terminal's endless rows:
// places counted from the window's top, scrolling at its bottom row, a wrap left pending.
#include "screen.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace screen {
namespace {

struct Drawn {
  std::string name;
  int width;
  int height;
  std::string bytes;
  std::string text;  // every row down to the last with text or the cursor
  int cursor_row;
  int cursor_column;
};

// Shows each case's bytes on a screen of its size: the text and the cursor are as it says, and
// every sequence is one the model knows.
void expect_drawn(std::span<const Drawn> cases) {
  for (const Drawn& drawn : cases) {
    Screen screen(drawn.width, drawn.height);
    screen.show(drawn.bytes);
    EXPECT_EQ(screen.whole_text(), drawn.text) << drawn.name;
    EXPECT_EQ(screen.cursor_row(), drawn.cursor_row) << drawn.name;
    EXPECT_EQ(screen.cursor_column(), drawn.cursor_column) << drawn.name;
    EXPECT_EQ(screen.unknown(), "") << drawn.name;
  }
}

TEST(ScreenWithAHeight, ShowsWhatAWindowOfThatManyRowsShows) {
  const Drawn cases[] = {
      {"ALineFeedOnTheBottomRowScrolls", 10, 3, "a\r\nb\r\nc\r\nd", "b\nc\nd", 2, 1},
      {"WrappingOnTheBottomRowScrolls", 3, 2, "a\r\nbcde", "bcd\ne", 1, 1},
      {"APlaceIsCountedFrom1AndStaysInTheWindow", 10, 3, "\x1b[2;4Hx\x1b[9;99Hy",
       "\n   x\n         y", 2, 10},
      {"AnEmptyOrZeroPlaceIs1", 10, 3, "\x1b[3;3H\x1b[;Hz\x1b[0;5Hx", "z   x", 0, 5},
      {"UpAndDownStayInTheWindow", 10, 3, "\x1b[5Bx\x1b[9Ay", " y\n\nx", 0, 2},
      // An erasure after a character in the last column erases it, and the next character
      // takes its place; a mode, such as the cursor hidden, leaves the wrap pending.
      {"AnErasureTakesBackAPendingWrap", 3, 2, "abc\x1b[Kd", "abd", 0, 3},
      {"AModeLeavesAWrapPending", 3, 2, "abc\x1b[?25ld", "abc\nd", 1, 1},
  };
  expect_drawn(cases);
}

// Characters deleted or put in at a column: a wide character they part, or whose half they
// move away, is left blank, as readline's Delete over the first half of a face leaves it.
TEST(ScreenWithoutAHeight, LeavesBlankAWideCharacterADeleteOrInsertParts) {
  const Drawn cases[] = {
      {"DeletedFromItsFirstHalf", 10, 0, "\xe2\x82\xac\xf0\x9f\x98\x80\xc3\xa9\r\x1b[C\x1b[1Pe",
       "\xe2\x82\xac"
       "e\xc3\xa9",
       0, 2},
      {"DeletedFromItsSecondHalf", 10, 0, "\xf0\x9f\x98\x80\xc3\xa9\r\x1b[C\x1b[1P", " \xc3\xa9", 0,
       1},
      {"PutInAtItsSecondHalf", 10, 0, "\xf0\x9f\x98\x80\xc3\xa9\r\x1b[C\x1b[1@", "   \xc3\xa9", 0,
       1},
      {"PushedOffTheRowByHalf", 4, 0, "ab\xf0\x9f\x98\x80\r\x1b[1@", " ab", 0, 0},
  };
  expect_drawn(cases);
}

// The line editor and bash's readline never place the cursor by row and column, move it up or
// down, erase characters or set colours: on a terminal program's screen each is unknown.
TEST(ScreenWithoutAHeight, TakesWhatOnlyAConsoleHostWritesAsUnknown) {
  const std::string only_a_console_host[] = {"\x1b[2;4H", "\x1b[2A",  "\x1b[B",  "\x1b[5G",
                                             "\x1b[3X",   "\x1b[1K",  "\x1b[2K", "\x1b[1J",
                                             "\x1b[31m",  "\x1b[?25l"};
  for (const std::string& sequence : only_a_console_host) {
    Screen screen;
    screen.show("ab" + sequence + "c\x1b[K\x1b[?2004h\x1b[H\x1b[2J");
    EXPECT_EQ(screen.unknown(), sequence);
  }
}

}  // namespace
}  // namespace screen
