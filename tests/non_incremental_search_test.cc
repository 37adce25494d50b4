// Alt-P and Alt-N's search on its own: the text read, sought back and forward, and sought again.
#include "calc/line_editor/non_incremental_search.h"

#include <gtest/gtest.h>

#include <optional>

namespace calc {
namespace {

std::optional<std::size_t> entry(const std::optional<TextFound>& found) {
  return found ? std::optional<std::size_t>(found->entry) : std::nullopt;
}

TEST(NonIncrementalSearch, FindsTheNewestBackAndTheOldestForwardAndAnEmptyTextSeeksAgain) {
  Drafts drafts;
  drafts.start({"1 + 1", "22", "3 + 3 + 3", "4"});
  NonIncrementalSearch search;
  EXPECT_FALSE(search.can_seek());
  search.start(false);
  search.add("+");
  const std::optional<TextFound> found = search.seek(drafts);
  ASSERT_EQ(entry(found), std::optional<std::size_t>(2));
  EXPECT_EQ(found->at, 6U);  // the last place in the line, back
  search.start(false);       // an empty text: "+" again, on from the answer found
  EXPECT_TRUE(search.can_seek());
  EXPECT_EQ(entry(search.seek(drafts)), std::optional<std::size_t>(0));
  EXPECT_EQ(search.seek(drafts), std::nullopt);
  search.start(true);
  const std::optional<TextFound> forward = search.seek(drafts);
  ASSERT_EQ(entry(forward), std::optional<std::size_t>(2));
  EXPECT_EQ(forward->at, 2U);  // the first place, forward
  // Forward as far as the newest answer, never the new line.
  search.start(true);
  search.add("4");
  drafts.show(0, 0);
  EXPECT_EQ(entry(search.seek(drafts)), std::optional<std::size_t>(3));
  // The answer found is gone from a shorter history: nothing is found.
  drafts.start({"4"});
  search.start(false);
  EXPECT_EQ(search.seek(drafts), std::nullopt);
}

TEST(NonIncrementalSearch, BackspaceCtrlWAndCtrlUEditTheText) {
  NonIncrementalSearch search;
  search.start(false);
  EXPECT_FALSE(search.rub_out());
  search.add("12 ");
  search.add("\xC3\xA9");
  EXPECT_TRUE(search.rub_out());  // the whole character
  EXPECT_EQ(search.text(), "12 ");
  search.add("34  ");
  search.rub_out_word();
  EXPECT_EQ(search.text(), "12 ");
  search.clear();
  EXPECT_EQ(search.text(), "");
}

}  // namespace
}  // namespace calc
