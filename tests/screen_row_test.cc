// The row's own tests: a line as the row shows it, and a line too wide for the row scrolled
// sideways on a screen model.
#include "calc/line_editor/screen_row.h"

#include <gtest/gtest.h>

#include <string>

#include "screen.h"

namespace calc {
namespace {

struct ShownCase {
  std::string text;
  std::size_t cursor;
  std::string shown;
  std::size_t shown_cursor;
};

void PrintTo(const ShownCase& row, std::ostream* out) {
  *out << testing::PrintToString(row.text) << " at " << row.cursor;
}

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, IsTheLineAsReadlineDrawsIt) {
  std::size_t cursor = GetParam().cursor;
  EXPECT_EQ(shown_line(GetParam().text, cursor), GetParam().shown);
  EXPECT_EQ(cursor, GetParam().shown_cursor);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenRow, Shown,
    testing::Values(ShownCase{"a\tb", 2, "a       b", 8},   // to the next multiple of eight
                    ShownCase{"\x01x\x7f", 1, "^Ax^?", 2},  // controls and DEL as carets
                    ShownCase{"\xff"
                              "\xC3\xA9",
                              1, "?\xC3\xA9", 1},   // a stray byte as '?'
                    ShownCase{"ab", 9, "ab", 2}));  // beyond the end: at the end

TEST(ScreenRow, ALineWiderThanTheRowKeepsTheCursorInViewAndTheLastColumnFree) {
  screen::Screen screen(10);
  ScreenRow row;
  row.start(10);
  std::string bytes;
  const std::string text = "0123456789abcdefghij";
  for (std::size_t cursor : {text.size(), std::size_t{0}, std::size_t{12}}) {
    row.show(text, cursor, bytes);
    screen.show(std::exchange(bytes, {}));
    // Never the last column, so that the terminal never wraps the row.
    EXPECT_LT(screen.row(0).size(), 10U) << cursor;
    EXPECT_LT(screen.cursor_column(), 9) << cursor;
    EXPECT_EQ(screen.cursor_row(), 0) << cursor;
    // The character under the cursor is the one at `cursor`, where there is one.
    if (cursor < text.size()) {
      EXPECT_EQ(screen.row(0)[static_cast<std::size_t>(screen.cursor_column())], text[cursor])
          << screen.row(0);
    }
  }
}

TEST(ScreenRow, ClearingTheScreenDrawsWhatAskedWithoutItsControls) {
  ScreenRow row;
  row.start(20);
  std::string bytes;
  row.clear_screen("Menu\n\x01\x1b[31m1\x7f\xC2\x9b\n", true, bytes);
  // The scrollback first, then the screen; C0 controls and DEL dropped, a C1 control a '?'.
  EXPECT_EQ(bytes, "\x1b[3J\x1b[H\x1b[2JMenu\r\n[31m1??\r\n");
  bytes.clear();
  row.clear_screen("", false, bytes);
  EXPECT_EQ(bytes, "\x1b[H\x1b[2J");
}

}  // namespace
}  // namespace calc
