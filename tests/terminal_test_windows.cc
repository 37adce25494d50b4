// The terminal tests' Windows side: there they cannot run, and they say why.
#include <gtest/gtest.h>

#include <string>

namespace {

// Registers tests whose bodies only skip, so a run on this platform lists them by name with a
// reason and does not fail because of them. Each body streams one of three shared strings into
// GTEST_SKIP, which returns from the test at once. The plain tests stand for one scenario each,
// while the two parameterized suites take lists of strings that serve only to name their cases. No
// test starts a program or opens a terminal, so the tests share nothing but constants and may run
// in any order.
constexpr const char* no_terminal =
    "these tests type at the calculator through a POSIX pseudo-terminal (posix_openpt); a "
    "Windows console is another kind of device, not driven by this suite";

// Adjacent literals join into one string, so the space ending a piece keeps its last word apart
// from the next. The test and file named here are plain text that no compiler checks: if either is
// renamed, this reason must be changed by hand.
constexpr const char* no_line_editor =
    "these tests type at the line editor through a POSIX pseudo-terminal; at a Windows console "
    "the editor is typed at from Linux, under wine in a pseudo-terminal (WindowsConsole, "
    "tests/windows_console_test.cc)";

constexpr const char* no_job_control =
    "stops, the background and POSIX signals have no counterpart at a Windows console, where "
    "nothing suspends the program; its console control handler is tried under wine "
    "(WindowsConsole, tests/windows_console_test.cc)";

// GoogleTest calls this for each parameter and puts the result after the last slash of the test's
// name. The strings must therefore be unique within an instantiation and hold only letters, digits
// and underscores, with no spaces or hyphens.
std::string name(const testing::TestParamInfo<const char*>& test) {
  return test.param;
}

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

// Gives the general reason, not the editor's, since the editor is off when output goes to a file.
TEST(InATerminal, WithOutputToAFileTheEditorIsOffAndTheFileHoldsWhatAPipeGives) {
  GTEST_SKIP() << no_terminal;
}

TEST(InATerminal, StoppedTheTerminalIsGivenBackAndOnResumeKeysEditAgain) {
  GTEST_SKIP() << no_job_control;
}

TEST(InATerminal, StoppedThenKilledTheProgramEnds) {
  GTEST_SKIP() << no_job_control;
}

TEST(InATerminal, StartedInTheBackgroundItWaitsStoppedAndEditsOnceInTheForeground) {
  GTEST_SKIP() << no_job_control;
}

TEST(InATerminal, StartedInTheBackgroundAndKilledTheProgramEnds) {
  GTEST_SKIP() << no_job_control;
}

// Nothing is stopped here, but the job control reason covers POSIX signals too.
TEST(InATerminal, ASignalIgnoredAtTheStartStaysIgnored) {
  GTEST_SKIP() << no_job_control;
}

TEST(InATerminal, KeysTypedAfterTheLastLineAreLeftForTheShell) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, KeysTypedBeforeTheProgramStartedAreKept) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, APastesRestAndItsEndMarkerNeverReachTheShell) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, EscapeAloneDoesNothingAndTheKeyAfterItActs) {
  GTEST_SKIP() << no_line_editor;
}

TEST(InATerminal, KeysReadTogetherLeaveTheCursorWhereTheLineIsEdited) {
  GTEST_SKIP() << no_line_editor;
}

// The parameter is a bare string because the body never calls GetParam; a new case needs only a
// new name in a list below.
class Typed : public testing::TestWithParam<const char*> {};

TEST_P(Typed, ShowsThisScreenAndEnds) {
  GTEST_SKIP() << no_line_editor;
}

// The prefix begins the full name, as in
// EditingKeys/Typed.ShowsThisScreenAndEnds/BackspaceAndDelete, and must differ between
// instantiations of one suite.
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
INSTANTIATE_TEST_SUITE_P(OtherKeys, Typed,
                         testing::Values("TheLinuxConsolesF1AndAMouseReportInsideANumber",
                                         "AnEnterThatCutsASequenceShortEndsTheLine",
                                         "AltEnterDoesNotEndTheLine",
                                         "AnEightBitByteIsRefusedAndTheQuestionAskedAgain",
                                         "ACharacterLedBy0xE0IsDeletedWhole"),
                         name);
INSTANTIATE_TEST_SUITE_P(ClearAndSearch, Typed,
                         testing::Values("CtrlLAtTheMenuDrawsTheMenusLinesAndTheLine",
                                         "CtrlLAtANumberDrawsTheQuestionAndTheLine",
                                         "CtrlRFindsAnEarlierNumberAndEnterUsesIt"),
                         name);

class GivenBack : public testing::TestWithParam<const char*> {};

TEST_P(GivenBack, TheTerminalsModeIsAsFoundAfterTheProgram) {
  GTEST_SKIP() << no_job_control;
}

// The signal names are strings, not the macros, so the list compiles where <signal.h> lacks some
// of them.
INSTANTIATE_TEST_SUITE_P(Endings, GivenBack,
                         testing::Values("ExitChosen", "InputEndedAtTheMenu",
                                         "InputEndedInACalculation", "CtrlC", "CtrlBackslash",
                                         "SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGALRM",
                                         "SIGUSR1", "SIGUSR2", "SIGPIPE", "SIGVTALRM", "SIGPROF",
                                         "SIGXCPU", "SIGXFSZ", "SIGABRT", "SIGILL", "SIGTRAP",
                                         "SIGSYS"),
                         name);
INSTANTIATE_TEST_SUITE_P(Faults, GivenBack, testing::Values("SIGSEGV", "SIGBUS", "SIGFPE"), name);

}  // namespace
