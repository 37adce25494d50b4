// The search by the text before the cursor on its own: answers in turn, repeats passed over.
#include "calc/line_editor/history_prefix_search.h"

#include <gtest/gtest.h>

#include <optional>

namespace calc {
namespace {

// Answers oldest first, the new line after them.
Drafts answers() {
  Drafts drafts;
  drafts.start({"13", "12", "4", "12", "12"});
  return drafts;
}

TEST(HistoryPrefixSearch, FindsEachAnswerInTurnPassingOverTheOneFoundLast) {
  const Drafts drafts = answers();
  HistoryPrefixSearch search;
  search.start("1", drafts.shown());
  EXPECT_EQ(search.find(drafts, 1), std::optional<std::size_t>(4));
  EXPECT_EQ(search.find(drafts, 1), std::optional<std::size_t>(0));  // 3 and 1 repeat it
  EXPECT_EQ(search.find(drafts, 1), std::nullopt);
  EXPECT_EQ(search.find(drafts, -1), std::optional<std::size_t>(1));
  // Forward as far as the newest answer, never the new line.
  EXPECT_EQ(search.find(drafts, -1), std::nullopt);
}

TEST(HistoryPrefixSearch, ACountFindsThatManyOrTheLastThereIs) {
  const Drafts drafts = answers();
  HistoryPrefixSearch search;
  search.start("12", drafts.shown());
  // "12" once, and its repeats passed over: the oldest of them, the last the search came to.
  EXPECT_EQ(search.find(drafts, 2), std::optional<std::size_t>(1));
  search.start("1", drafts.shown());
  EXPECT_EQ(search.find(drafts, 2), std::optional<std::size_t>(0));
  search.start("1", drafts.shown());
  EXPECT_EQ(search.find(drafts, 5), std::optional<std::size_t>(0));
  search.start("4", 0);
  EXPECT_EQ(search.find(drafts, -3), std::optional<std::size_t>(2));
  EXPECT_EQ(search.sought(), "4");
}

}  // namespace
}  // namespace calc
