// The edited line's own tests: changes undone as they were made, typing undone as one, and the
// cursor and the mark kept within the text.
#include "calc/line_editor/edited_line.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/line_editor/drafts.h"

namespace calc {
namespace {

// Positions are byte offsets: change takes the start and end of the bytes replaced, the new text,
// the cursor afterwards and whether the edit goes on typing. That flag alone joins nothing, since
// the insert must also begin where the last one ended. So these four inserts make three changes,
// and three undos empty the line.
TEST(EditedLine, TypingOnJoinsOnlyAnInsertWhereTheLastOneEnded) {
  EditedLine line;
  line.change(0, 0, "a", 1, false);
  line.change(1, 1, "b", 2, true);  // goes on typing: one change
  line.move_to(0);
  line.change(0, 0, "x", 1, true);  // elsewhere: a change of its own
  line.change(3, 3, "c", 4, true);  // not where "x" ended
  EXPECT_EQ(line.text(), "xabc");
  line.undo();
  EXPECT_EQ(line.text(), "xab");
  line.undo();
  EXPECT_EQ(line.text(), "ab");
  EXPECT_EQ(line.cursor(), 0U);  // where it stood before "x"
  line.undo();
  EXPECT_EQ(line.text(), "");
  EXPECT_FALSE(line.can_undo());
}

TEST(EditedLine, TheMarkStaysOffTheEndAndTheCursorOffACharactersInside) {
  EditedLine line;
  line.change(0, 0, "ab\xC3\xA9", 4, false);  // ab and é
  line.set_mark(4);
  // Taking out b leaves three bytes, so the mark at 4 would lie past the text and comes back to 3.
  line.change(1, 2, "", 3, false);  // the cursor asked within é
  EXPECT_EQ(line.text(), "a\xC3\xA9");
  EXPECT_EQ(line.mark(), 3U);
  EXPECT_EQ(line.cursor(), 3U);
  // é fills bytes 1 and 2, so 2 is inside it and the cursor lands after it, at 3.
  line.move_onto(2);
  EXPECT_EQ(line.cursor(), 3U);
  line.move_to(1);
  line.undo();
  EXPECT_EQ(line.text(), "ab\xC3\xA9");
  EXPECT_EQ(line.cursor(), 4U);  // where it stood before the change
}

TEST(EditedLine, UndoKeepsTheNewestChangesAndRevertSetsTheRest) {
  EditedLine line;
  // The loop includes the limit itself, so it makes one single-byte change more than undo keeps.
  // Passing false keeps each x a change of its own, so the oldest can be dropped alone.
  for (std::size_t at = 0; at <= EditedLine::max_undo_bytes; ++at) {
    line.change(at, at, "x", at + 1, false);
  }
  line.set_mark(line.text().size());
  while (line.can_undo()) line.undo();
  // The first change went: one x stays.
  EXPECT_EQ(line.text(), "x");
  // The mark was set at the far end of the long text and has to follow it down to 0.
  line.revert("");
  EXPECT_EQ(line.text(), "");
  EXPECT_EQ(line.cursor(), 0U);
  EXPECT_EQ(line.mark(), 0U);
}

TEST(EditedLine, SetForgetsTheChangesAndKeepsTheMark) {
  EditedLine line("12 34");
  line.set_mark(5);
  line.change(0, 2, "", 0, false);
  // The mark has already gone from 5 to 3, as the line lost two of its five bytes. The new text
  // has four, so 3 still fits.
  line.set("seek", 4);
  EXPECT_FALSE(line.can_undo());
  EXPECT_EQ(line.cursor(), 4U);
  EXPECT_EQ(line.mark(), 3U);
}

// The edits of readline's functions on "ab cd" and the like, the cursor where `cursor` says.
struct EditCase {
  // Also the last part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  std::size_t cursor;
  void (*edit)(EditedLine&);
  std::string edited;
  std::size_t cursor_after;
};

void PrintTo(const EditCase& row, std::ostream* out) {
  *out << row.name;
}

class Edit : public testing::TestWithParam<EditCase> {};

TEST_P(Edit, LeavesThisTextAndCursorAsOneChange) {
  EditedLine line(GetParam().text);
  line.move_to(GetParam().cursor);
  GetParam().edit(line);
  EXPECT_EQ(line.text(), GetParam().edited);
  EXPECT_EQ(line.cursor(), GetParam().cursor_after);
  // Cases that only move the cursor, or whose edit is refused, have no change to take back. For
  // the others one undo must restore the text and leave nothing more to undo.
  if (line.text() != GetParam().text) {
    line.undo();
    EXPECT_EQ(line.text(), GetParam().text);
    EXPECT_FALSE(line.can_undo());
  }
}

// A count repeats the edit: with 2, the a of "abcd" is carried past b and c, giving "bcad". Typing
// five x over "abc" from 1 replaces b and c and adds the other three. Both longest-line cases
// would come to max_bytes + 1, so text and cursor must stay as they were.
INSTANTIATE_TEST_SUITE_P(
    EditedLine, Edit,
    testing::Values(
        EditCase{"TransposeAtTheEndSwapsTheTwoBefore", "abc", 3,
                 [](EditedLine& line) { line.transpose_characters(1); }, "acb", 3},
        EditCase{"TransposeCarriesOnOverACount", "abcd", 1,
                 [](EditedLine& line) { line.transpose_characters(2); }, "bcad", 3},
        EditCase{"TransposeAtTheStartDoesNothing", "ab", 0,
                 [](EditedLine& line) { line.transpose_characters(1); }, "ab", 0},
        EditCase{"TransposeWords", "ab cd ef", 3, [](EditedLine& line) { line.transpose_words(1); },
                 "cd ab ef", 5},
        EditCase{"CapitalizeAfterTheCursor", "ab cD", 0,
                 [](EditedLine& line) { line.change_case(CaseChange::capitalized, 2); }, "Ab Cd",
                 5},
        EditCase{"SmallLettersBack", "AB CD", 5,
                 [](EditedLine& line) { line.change_case(CaseChange::small_letters, -1); }, "AB cd",
                 5},
        // ɐ's capital Ɐ takes a byte more: a full line is left as it is.
        EditCase{"ACaseChangeBeyondTheLongestLine",
                 std::string(EditedLine::max_bytes - 2, 'a') + "\xC9\x90", 0,
                 [](EditedLine& line) { line.change_case(CaseChange::capitals, 1); },
                 std::string(EditedLine::max_bytes - 2, 'a') + "\xC9\x90", 0},
        EditCase{"SpacesAroundTheCursor", "a   b", 2,
                 [](EditedLine& line) { line.delete_spaces_around_cursor(); }, "ab", 1},
        EditCase{"TypeOverwritesAsManyAsThereAre", "abc", 1,
                 [](EditedLine& line) { line.type("x", 5, true, false); }, "axxxxx", 6},
        EditCase{"TypeBeyondTheLongestLineTypesNothing",
                 std::string(EditedLine::max_bytes - 1, 'a'), EditedLine::max_bytes - 1,
                 [](EditedLine& line) { line.type("\xC3\xA9", 1, false, false); },
                 std::string(EditedLine::max_bytes - 1, 'a'), EditedLine::max_bytes - 1},
        EditCase{"ToTheSecondCharacterAfter", "a-b-c-d", 0,
                 [](EditedLine& line) { line.move_to_character("-", 2); }, "a-b-c-d", 3},
        EditCase{"ToTheLastThereIs", "a-b-c", 0,
                 [](EditedLine& line) { line.move_to_character("-", 5); }, "a-b-c", 3},
        EditCase{"ToACharacterBefore", "a-b-c", 5,
                 [](EditedLine& line) { line.move_to_character("-", -1); }, "a-b-c", 3}),
    [](const testing::TestParamInfo<EditCase>& row) { return std::string(row.param.name); });

// Two answers give three drafts: the answers at 0 and 1, and the new line at 2, shown first. show
// takes a draft's index, then the cursor.
TEST(Drafts, EachKeepsItsChangesAndAnotherShownHasItsMarkAtItsStart) {
  Drafts drafts;
  drafts.start({"12", "34"});
  ASSERT_EQ(drafts.size(), 3U);
  EXPECT_EQ(drafts.shown(), 2U);
  drafts.line().change(0, 0, "new", 3, false);
  drafts.line().set_mark(2);
  drafts.show(0, 2);
  drafts.line().change(2, 2, "5", 3, false);
  drafts.line().set_mark(1);
  drafts.show(2, 3);
  EXPECT_EQ(drafts.line().mark(), 0U);
  EXPECT_EQ(drafts.text(0), "125");
  EXPECT_EQ(drafts.text(2), "new");
  drafts.show(2, 1);  // the same draft: its mark stays
  drafts.line().set_mark(2);
  drafts.show(2, 1);
  EXPECT_EQ(drafts.line().mark(), 2U);
  // Draft 0 was left and is shown again, yet undo still takes off its 5.
  drafts.show(0, 9);
  drafts.line().undo();
  EXPECT_EQ(drafts.text(0), "12");
  drafts.start({});
  EXPECT_EQ(drafts.size(), 1U);
  EXPECT_EQ(drafts.text(0), "");
}

}  // namespace
}  // namespace calc
