// The sandbox as the program applies it: each act in a child process that applies it first, so
// that the tests themselves keep every power (Linux only).
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "calc/sandbox/sandbox.h"

namespace {

// What each act may use, made before any child gives up its powers.
struct Resources {
  std::string existing_file;
  int pipe_read = -1;
  int pipe_write = -1;
  int terminal = -1;  // a pseudo-terminal's device, the side a program is given
  sockaddr_in listener_address{};
};

// The act's answer: 0 when it worked, else its errno.
using Act = int (*)(const Resources&);
// What a child does before it applies the sandbox, with its powers still whole.
using Preparation = void (*)(const Resources&);

int errno_of(long result) {
  return result < 0 ? errno : 0;
}

void no_preparation(const Resources& /*resources*/) {}

// The pseudo-terminal becomes the child's controlling terminal, which TIOCSTI asks.
void take_terminal(const Resources& resources) {
  if (setsid() < 0 || ioctl(resources.terminal, TIOCSCTTY, 0) != 0) _exit(100);
}

// A group of its own, whose parent is in another group of the session: then SIGTSTP stops it.
void own_process_group(const Resources& /*resources*/) {
  if (setpgid(0, 0) != 0) _exit(100);
}

int open_existing_file(const Resources& resources) {
#ifdef SYS_open
  return errno_of(syscall(SYS_open, resources.existing_file.c_str(), O_RDONLY));
#else
  return errno_of(open(resources.existing_file.c_str(), O_RDONLY));
#endif
}

int open_existing_file_at(const Resources& resources) {
  return errno_of(syscall(SYS_openat, AT_FDCWD, resources.existing_file.c_str(), O_RDONLY));
}

int make_udp_socket(const Resources& /*resources*/) {
  return errno_of(socket(AF_INET, SOCK_DGRAM, 0));
}

int make_unix_socket(const Resources& /*resources*/) {
  return errno_of(socket(AF_UNIX, SOCK_STREAM, 0));
}

// The socket is made before the sandbox, as one left open by a careless start would be.
int tcp_socket = -1;
void make_tcp_socket(const Resources& /*resources*/) {
  tcp_socket = socket(AF_INET, SOCK_STREAM, 0);
  if (tcp_socket < 0) _exit(100);
}

int connect_to_loopback(const Resources& resources) {
  const auto* address = reinterpret_cast<const sockaddr*>(&resources.listener_address);
  return errno_of(connect(tcp_socket, address, sizeof resources.listener_address));
}

int start_process(const Resources& /*resources*/) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child < 0) return errno;
  int status = 0;
  waitpid(child, &status, 0);
  return 0;
}

int run_program(const Resources& /*resources*/) {
  char program[] = "/bin/true";
  char* const arguments[] = {program, nullptr};
  char* const environment[] = {nullptr};
  return errno_of(execve(program, arguments, environment));
}

int type_into_terminal(const Resources& resources) {
  const char key = 'x';
  return errno_of(ioctl(resources.terminal, TIOCSTI, &key));
}

// The kernel reads an ioctl's request as an unsigned int: high bits set must change nothing.
constexpr unsigned long high_bits = sizeof(long) > 4 ? 1UL << (sizeof(long) * 8 - 1) : 0;

int type_into_terminal_high_bits(const Resources& resources) {
  const char key = 'x';
  return errno_of(syscall(SYS_ioctl, resources.terminal, TIOCSTI | high_bits, &key));
}

int read_terminal_mode_high_bits(const Resources& resources) {
  termios mode{};
  return errno_of(syscall(SYS_ioctl, resources.terminal, TCGETS | high_bits, &mode));
}

int unlisted_call(const Resources& /*resources*/) {
  utsname name{};
  return errno_of(uname(&name));
}

// The test process, which the child asks about before it gives up its powers.
pid_t parent = 0;
void find_parent(const Resources& /*resources*/) {
  parent = getppid();
}

// Signal 0 only asks whether a signal could be sent, here to the test process.
int signal_outside(const Resources& /*resources*/) {
  return errno_of(syscall(SYS_tgkill, parent, parent, 0));
}

int write_and_read(const Resources& resources) {
  const char sent[] = "4 2\n";
  char received[sizeof sent] = {};
  if (write(resources.pipe_write, sent, sizeof sent) != static_cast<ssize_t>(sizeof sent))
    return errno;
  if (read(resources.pipe_read, received, sizeof received) != static_cast<ssize_t>(sizeof sent))
    return errno;
  return std::memcmp(sent, received, sizeof sent) == 0 ? 0 : EIO;
}

int wait_for_input(const Resources& resources) {
  if (write(resources.pipe_write, "1", 1) != 1) return errno;
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(resources.pipe_read, &ready);
  const timespec patience{1, 0};
  sigset_t mask;
  sigemptyset(&mask);
  const int count = pselect(resources.pipe_read + 1, &ready, nullptr, nullptr, &patience, &mask);
  if (count < 0) return errno;
  return count == 1 ? 0 : ETIMEDOUT;
}

int change_terminal_mode(const Resources& resources) {
  termios mode{};
  if (tcgetattr(resources.terminal, &mode) != 0) return errno;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  for (int when : {TCSANOW, TCSADRAIN, TCSAFLUSH}) {
    if (tcsetattr(resources.terminal, when, &mode) != 0) return errno;
  }
  winsize size{};
  if (ioctl(resources.terminal, TIOCGWINSZ, &size) != 0) return errno;
  return tcgetpgrp(resources.terminal) < 0 && errno != ENOTTY ? errno : 0;
}

volatile std::sig_atomic_t handled = 0;
void note_signal(int /*signal_number*/) {
  handled = 1;
}

// A handler is set, runs, and returns, which takes the signal's own return call.
int handle_signal(const Resources& /*resources*/) {
  struct sigaction action {};
  action.sa_handler = note_signal;
  if (sigaction(SIGUSR1, &action, nullptr) != 0) return errno;
  if (raise(SIGUSR1) != 0) return errno;
  return handled == 1 ? 0 : EINTR;
}

// Stops itself, as Ctrl-Z does; the test process continues it.
int stop_and_continue(const Resources& /*resources*/) {
  return raise(SIGTSTP) == 0 ? 0 : errno;
}

int use_memory(const Resources& /*resources*/) {
  const std::unique_ptr<char[]> block(new char[64 << 20]);
  block[0] = 1;
  return block[0] == 1 ? 0 : EIO;
}

// How an act must end.
enum class Expected {
  works,
  refused_eacces,
  refused_eperm,
  refused_unlisted,  // as any call the filter does not list: ENOSYS, or SIGSYS in test builds
};

// What the act needs of the sandbox to be refused at all.
enum class Needs { call_filter, landlock_scopes };

struct Row {
  const char* name;
  Preparation prepare;
  Act act;
  Expected expected;
  Needs needs = Needs::call_filter;
  bool stops = false;  // the child stops once and is continued
};

// Sockets' calls go through socketcall on i386, as its C library makes them.
constexpr Expected connect_refusal =
#ifdef __i386__
    Expected::refused_eacces;
#else
    Expected::refused_unlisted;
#endif

const Row rows[] = {
    {"OpenExistingFile", no_preparation, open_existing_file, Expected::refused_eacces},
    {"OpenatExistingFile", no_preparation, open_existing_file_at, Expected::refused_eacces},
    {"UdpSocket", no_preparation, make_udp_socket, Expected::refused_eacces},
    {"TcpConnectToLoopback", make_tcp_socket, connect_to_loopback, connect_refusal},
    {"UnixSocket", no_preparation, make_unix_socket, Expected::refused_eacces},
    {"Fork", no_preparation, start_process, Expected::refused_unlisted},
    {"Execve", no_preparation, run_program, Expected::refused_eacces},
    {"TypeIntoTerminal", take_terminal, type_into_terminal, Expected::refused_eperm},
    {"TypeIntoTerminalHighBitsSet", take_terminal, type_into_terminal_high_bits,
     Expected::refused_eperm},
    {"UnlistedCall", no_preparation, unlisted_call, Expected::refused_unlisted},
    {"SignalToAnotherProcess", find_parent, signal_outside, Expected::refused_eperm,
     Needs::landlock_scopes},
    {"WriteAndRead", no_preparation, write_and_read, Expected::works},
    {"WaitForInput", no_preparation, wait_for_input, Expected::works},
    {"TerminalModeAndSize", no_preparation, change_terminal_mode, Expected::works},
    {"TerminalModeHighBitsSet", no_preparation, read_terminal_mode_high_bits, Expected::works},
    {"HandleSignal", no_preparation, handle_signal, Expected::works},
    {"StopAndContinue", own_process_group, stop_and_continue, Expected::works, Needs::call_filter,
     true},
    {"Memory", no_preparation, use_memory, Expected::works},
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// How the child ended, and what the sandbox told it.
struct Outcome {
  calc::SandboxState state;
  bool stopped = false;
  bool signalled = false;
  int value = 0;  // the signal, or the exit status: the act's errno
};

class Sandbox : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/calc-sandbox-test-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0) << std::strerror(errno);
    close(file);
    resources_.existing_file = name;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0) << std::strerror(errno);
    resources_.pipe_read = ends[0];
    resources_.pipe_write = ends[1];
    terminal_master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal_master_ >= 0 && grantpt(terminal_master_) == 0 &&
        unlockpt(terminal_master_) == 0 && ptsname(terminal_master_))
      resources_.terminal = open(ptsname(terminal_master_), O_RDWR | O_NOCTTY);
    // A listener on the loopback interface, which a build chroot may lack.
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    resources_.listener_address.sin_family = AF_INET;
    resources_.listener_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof resources_.listener_address;
    auto* address = reinterpret_cast<sockaddr*>(&resources_.listener_address);
    listening_ = listener_ >= 0 && bind(listener_, address, length) == 0 &&
                 listen(listener_, 1) == 0 && getsockname(listener_, address, &length) == 0;
    listener_error_ = listening_ ? 0 : errno;
  }

  void TearDown() override {
    unlink(resources_.existing_file.c_str());
    for (int descriptor : {resources_.pipe_read, resources_.pipe_write, resources_.terminal,
                           terminal_master_, listener_}) {
      if (descriptor >= 0) close(descriptor);
    }
  }

  // Runs the act in a child that first applies the sandbox as the program does.
  Outcome run(const Row& row) const {
    int reports[2];
    if (pipe(reports) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      close(reports[0]);
      const rlimit no_core{0, 0};  // a child ended by SIGSYS leaves no core file behind
      setrlimit(RLIMIT_CORE, &no_core);
      row.prepare(resources_);
      const calc::SandboxState state = calc::enter_sandbox();
      if (write(reports[1], &state, sizeof state) != static_cast<ssize_t>(sizeof state)) _exit(101);
      _exit(row.act(resources_));
    }
    close(reports[1]);
    Outcome outcome;
    if (read(reports[0], &outcome.state, sizeof outcome.state) !=
        static_cast<ssize_t>(sizeof outcome.state))
      outcome.state.call_filter_error = EIO;
    close(reports[0]);
    int status = 0;
    while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
      outcome.stopped = true;
      kill(child, SIGCONT);
    }
    outcome.signalled = WIFSIGNALED(status);
    outcome.value = outcome.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    return outcome;
  }

  Resources resources_;
  int terminal_master_ = -1;
  int listener_ = -1;
  bool listening_ = false;
  int listener_error_ = 0;
};

std::string described(const Outcome& outcome) {
  if (outcome.signalled) return std::string("ended by signal ") + strsignal(outcome.value);
  if (outcome.value == 0) return "worked";
  return std::string("failed: ") + std::strerror(outcome.value);
}

TEST_P(Sandbox, RefusesOrAllowsTheAct) {
  const Row& row = GetParam();
  const bool at_terminal = row.prepare == take_terminal || row.act == change_terminal_mode ||
                           row.act == read_terminal_mode_high_bits;
  if (at_terminal && resources_.terminal < 0)
    GTEST_SKIP() << "no pseudo-terminal can be opened here (no devpts mounted)";
  if (row.act == connect_to_loopback && !listening_)
    GTEST_SKIP() << "no listener can be made on 127.0.0.1 here: " << std::strerror(listener_error_);
  const Outcome outcome = run(row);
  ASSERT_FALSE(!outcome.signalled && outcome.value >= 100)
      << "the child could not prepare the act (" << outcome.value << ")";
  const calc::SandboxState& state = outcome.state;
  if (row.expected != Expected::works) {
    if (state.call_filter_error != 0) {
      GTEST_SKIP() << "no seccomp filter here: loading it failed with "
                   << std::strerror(state.call_filter_error)
                   << (state.call_filter_error == EINVAL ? " (as under qemu-user, which has none)"
                                                         : "");
    }
    if (row.needs == Needs::landlock_scopes && state.landlock_abi < 6) {
      GTEST_SKIP() << "no Landlock scopes here (they came with its version 6): "
                   << (state.landlock_abi == 0 ? std::strerror(state.landlock_error)
                                               : "version " + std::to_string(state.landlock_abi));
    }
  }
  EXPECT_EQ(state.no_new_privileges_error, 0) << std::strerror(state.no_new_privileges_error);

  const std::string outcome_text = described(outcome);
  switch (row.expected) {
    case Expected::works:
      EXPECT_EQ(outcome_text, "worked");
      break;
    case Expected::refused_eacces:
      EXPECT_EQ(outcome_text, described({{}, false, false, EACCES}));
      break;
    case Expected::refused_eperm:
      EXPECT_EQ(outcome_text, described({{}, false, false, EPERM}));
      break;
    case Expected::refused_unlisted:
      if (calc::configured_unlisted_call == calc::UnlistedCall::trap)
        EXPECT_EQ(outcome_text, described({{}, false, true, SIGSYS}));
      else
        EXPECT_EQ(outcome_text, described({{}, false, false, ENOSYS}));
      break;
  }
  EXPECT_EQ(outcome.stopped, row.stops);
}

INSTANTIATE_TEST_SUITE_P(Acts, Sandbox, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.name; });

}  // namespace
