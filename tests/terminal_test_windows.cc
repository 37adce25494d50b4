// The terminal tests' Windows side: there they cannot run, and they say why.
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* no_terminal =
    "these tests type at the calculator through a POSIX pseudo-terminal (forkpty); a Windows "
    "console is another kind of device, not driven by this suite";

constexpr const char* no_line_editor =
    "the calculator's line editor is for POSIX terminals; a Windows console edits its own line "
    "input, so there the program reads it as it comes";

TEST(InATerminal, EachPromptIsOnScreenBeforeTheProgramWaits) {
  GTEST_SKIP() << no_terminal;
}

TEST(InATerminal, ValuesTypedAheadOnOneLineAreNotWaitedFor) {
  GTEST_SKIP() << no_terminal;
}

TEST(InATerminal, WithoutAScreenToDrawOnTheTerminalEchoesAsBefore) {
  GTEST_SKIP() << no_terminal;
}

TEST(InATerminal, PastedLinesGiveTheSessionTypedLineByLine) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, ALineWiderThanTheTerminalScrollsAndIsShownWholeWhenEntered) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, ALineIsDrawnAgainForANewWidth) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, StoppedTheTerminalIsGivenBackAndOnResumeTheLineIsDrawnAgain) {
  GTEST_SKIP() << no_line_editor;
}

std::string name(const testing::TestParamInfo<const char*>& test) {
  return test.param;
}

class Typed : public testing::TestWithParam<const char*> {};

TEST_P(Typed, ShowsThisScreenAndEnds) {
  GTEST_SKIP() << no_line_editor;
}

INSTANTIATE_TEST_SUITE_P(EditingKeys, Typed,
                         testing::Values("LeftThenAnInsertionInsideANumber", "BackspaceAndDelete",
                                         "CtrlWCtrlUAndCtrlK",
                                         "CtrlDDeletesUnderTheCursorOnALineWithText",
                                         "UnknownEscapeSequencesAreIgnored",
                                         "AUtf8CharacterIsDeletedWhole"),
                         name);
INSTANTIATE_TEST_SUITE_P(History, Typed,
                         testing::Values("UpRecallsThePreviousChoiceAndRunsIt",
                                         "ALinePartlyTypedIsKeptWhileWalkingAway"),
                         name);
INSTANTIATE_TEST_SUITE_P(EndOfInput, Typed,
                         testing::Values("CtrlDAtTheMenu", "CtrlDInACalculation"), name);

class GivenBack : public testing::TestWithParam<const char*> {};

TEST_P(GivenBack, TheTerminalsModeIsAsFoundAfterTheProgram) {
  GTEST_SKIP() << no_line_editor;
}

INSTANTIATE_TEST_SUITE_P(Endings, GivenBack,
                         testing::Values("ExitChosen", "InputEndedAtTheMenu",
                                         "InputEndedInACalculation", "CtrlC", "SIGINT", "SIGTERM",
                                         "SIGHUP", "SIGQUIT"),
                         name);

}  // namespace
