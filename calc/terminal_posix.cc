#include <sys/select.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/line_editor.h"
#include "calc/terminal.h"

// The terminal's side of the line editor on POSIX systems: its mode, its width, the signals
// that stop or end the program, and the reads and writes that drive the editor. Only interfaces
// that POSIX names and Linux, macOS and the BSDs all have: termios, pselect, sigaction, and
// TIOCGWINSZ, the one ioctl, which every one of them has though POSIX does not name it.
//
// The editor's mode is held from the start of the program to its end, not only while a line is
// read: in the terminal's own mode a key typed while the program is busy would be echoed by the
// terminal and then drawn again by the editor. Output processing is left as it was found, so
// the program's own lines reach the screen exactly as without the editor.
namespace calc {
namespace {

// What the signal handlers share with the program: the terminal and its two modes, set before
// the handlers are installed, and flags of what they saw.
int terminal = -1;
termios found_mode{};
termios editing_mode{};
volatile std::sig_atomic_t mode_held = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t width_changed = 0;

constexpr std::array<int, 4> ending_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 7> handled_signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                             SIGTSTP, SIGCONT, SIGWINCH};

void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No other of these signals runs inside a handler, so none can take the mode back half way.
  // No SA_RESTART: a wait for keys broken by a resize or a resume returns, and the line is
  // drawn again.
  sigemptyset(&action.sa_mask);
  for (int handled : handled_signals) sigaddset(&action.sa_mask, handled);
  sigaction(signal_number, &action, nullptr);
}

// Gives the terminal back and ends the program by the same signal, so that the shell sees the
// status it would see without the editor.
void end_by_signal(int signal_number) {
  if (mode_held != 0) {
    tcsetattr(terminal, TCSANOW, &found_mode);
    mode_held = 0;
  }
  set_action(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns and the signal is unblocked
}

void stop(int /*signal_number*/) {
  const int saved_errno = errno;
  if (mode_held != 0) tcsetattr(terminal, TCSANOW, &found_mode);
  set_action(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // the program stops here until resumed
  set_action(SIGTSTP, stop);
  errno = saved_errno;
}

void resume(int /*signal_number*/) {
  const int saved_errno = errno;
  if (mode_held != 0) tcsetattr(terminal, TCSANOW, &editing_mode);
  resumed = 1;
  errno = saved_errno;
}

void note_width_change(int /*signal_number*/) {
  width_changed = 1;
}

bool is_ignored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

int terminal_width(int output) {
  winsize size{};
  if (ioctl(output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Writes the editor's screen update whole. A write error is left for the program's own next
// line to find.
void write_all(int output, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(output, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || errno != EINTR) {
      return;
    }
  }
}

// Input typed at a terminal, a line at a time through the editor.
class TerminalSource final : public ByteSource {
 public:
  TerminalSource(int input, int output, const termios& found);
  ~TerminalSource() override;
  TerminalSource(const TerminalSource&) = delete;
  TerminalSource& operator=(const TerminalSource&) = delete;

  bool holds_mode() const { return mode_held != 0; }
  long read_some(char* bytes, std::size_t size) override;

 private:
  long edit_line(char* bytes, std::size_t size, const sigset_t& waiting);
  long hand_on(char* bytes, std::size_t size);

  int input_;
  int output_;
  std::array<struct sigaction, handled_signals.size()> previous_{};
  sigset_t blocked_{};
  LineEditor editor_;
  std::string typed_ahead_;  // keys read after an Enter, for the next line
  std::string line_;         // an ended line, not all of it handed on yet
  std::size_t handed_on_ = 0;
};

TerminalSource::TerminalSource(int input, int output, const termios& found)
    : input_(input), output_(output) {
  terminal = input;
  found_mode = found;
  editing_mode = found;
  // Keys come one at a time, unechoed, CR as typed; the signal keys keep their signals.
  editing_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  editing_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  editing_mode.c_cc[VMIN] = 1;
  editing_mode.c_cc[VTIME] = 0;

  sigemptyset(&blocked_);
  for (std::size_t index = 0; index < handled_signals.size(); ++index) {
    const int signal_number = handled_signals[index];
    sigaddset(&blocked_, signal_number);
    sigaction(signal_number, nullptr, &previous_[index]);
  }
  for (int signal_number : ending_signals) {
    // A signal the program was started to ignore stays ignored.
    if (!is_ignored(signal_number)) set_action(signal_number, end_by_signal);
  }
  if (!is_ignored(SIGTSTP)) set_action(SIGTSTP, stop);
  set_action(SIGCONT, resume);
  set_action(SIGWINCH, note_width_change);

  mode_held = 1;
  // TCSANOW: keys already typed ahead are kept, never flushed.
  if (tcsetattr(input, TCSANOW, &editing_mode) != 0) mode_held = 0;
}

TerminalSource::~TerminalSource() {
  // With the signals held off, no handler sees the mode half given back; those that came
  // meanwhile then act as they would have without the editor.
  sigset_t before;
  sigprocmask(SIG_BLOCK, &blocked_, &before);
  if (mode_held != 0) tcsetattr(input_, TCSANOW, &found_mode);
  mode_held = 0;
  for (std::size_t index = 0; index < handled_signals.size(); ++index) {
    sigaction(handled_signals[index], &previous_[index], nullptr);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

long TerminalSource::hand_on(char* bytes, std::size_t size) {
  const std::size_t count = std::min(size, line_.size() - handed_on_);
  line_.copy(bytes, count, handed_on_);
  handed_on_ += count;
  return static_cast<long>(count);
}

long TerminalSource::read_some(char* bytes, std::size_t size) {
  if (handed_on_ < line_.size()) return hand_on(bytes, size);
  // A resize or a resume is let in only while the editor waits for a key, so that one that
  // comes while the line is drawn still wakes the wait, rather than being seen at the next key.
  sigset_t redraw_signals;
  sigemptyset(&redraw_signals);
  sigaddset(&redraw_signals, SIGWINCH);
  sigaddset(&redraw_signals, SIGCONT);
  sigset_t waiting;
  sigprocmask(SIG_BLOCK, &redraw_signals, &waiting);
  const long result = edit_line(bytes, size, waiting);
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
  return result;
}

long TerminalSource::edit_line(char* bytes, std::size_t size, const sigset_t& waiting) {
  editor_.start_line(terminal_width(output_));
  for (;;) {
    if (resumed != 0 || width_changed != 0) {
      resumed = 0;
      width_changed = 0;
      editor_.redraw(terminal_width(output_));
    }
    std::size_t taken = 0;
    LineState state = LineState::editing;
    while (state == LineState::editing && taken < typed_ahead_.size()) {
      state = editor_.take(typed_ahead_[taken++]);
    }
    typed_ahead_.erase(0, taken);
    write_all(output_, editor_.screen_update());
    if (state == LineState::input_ended) return 0;
    if (state == LineState::ended) {
      line_ = editor_.line() + '\n';
      handed_on_ = 0;
      return hand_on(bytes, size);
    }

    fd_set keys;
    FD_ZERO(&keys);
    FD_SET(input_, &keys);
    if (pselect(input_ + 1, &keys, nullptr, nullptr, nullptr, &waiting) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    std::array<char, 512> block{};
    const ssize_t got = ::read(input_, block.data(), block.size());
    if (got > 0) {
      typed_ahead_.append(block.data(), static_cast<std::size_t>(got));
    } else if (got == 0) {
      // The terminal hung up: the text typed so far, as its own line mode would give it.
      line_ = editor_.line();
      handed_on_ = 0;
      return hand_on(bytes, size);
    } else if (errno != EINTR) {
      return -1;
    }
  }
}

}  // namespace

std::unique_ptr<ByteSource> open_line_editor(int input, int output) {
  termios found{};
  if (isatty(input) == 0 || isatty(output) == 0 || !terminal_can_edit(std::getenv("TERM")) ||
      tcgetattr(input, &found) != 0) {
    return nullptr;
  }
  auto source = std::make_unique<TerminalSource>(input, output, found);
  if (!source->holds_mode()) return nullptr;
  return source;
}

}  // namespace calc
