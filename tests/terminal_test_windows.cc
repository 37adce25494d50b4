// The terminal tests' Windows side: there they cannot run, and they say why.
#include <gtest/gtest.h>

namespace {

constexpr const char* no_terminal =
    "these tests type at the calculator through a POSIX pseudo-terminal (forkpty); a Windows "
    "console is another kind of device, not driven by this suite";

TEST(InATerminal, EachPromptIsOnScreenBeforeTheProgramWaits) {
  GTEST_SKIP() << no_terminal;
}

TEST(InATerminal, ValuesTypedAheadOnOneLineAreNotWaitedFor) {
  GTEST_SKIP() << no_terminal;
}

}  // namespace
