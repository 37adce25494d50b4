#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "calc/io/streams.h"
#include "calc/line_editor/line_editor.h"
#include "calc/line_editor/terminal.h"

// The terminal's side of the line editor on POSIX systems: its mode, its width, the signals
// that stop or end the program, and the reads and writes that drive the editor. Only interfaces
// that POSIX names and Linux, macOS and the BSDs all have: termios, pselect, sigaction, and
// TIOCGWINSZ, the one ioctl, which every one of them has though POSIX does not name it.
//
// The editor's mode is held from the start of the program to its end, not only while a line is
// read: in the terminal's own mode a key typed while the program is busy would be echoed by the
// terminal and then drawn again by the editor. Only the local modes change: input and output
// processing stay as found, so the program's lines reach the screen exactly as without the
// editor, and keys left unread at the end reach the shell as they would have. With the mode the
// terminal is asked to bracket pastes, so that a paste's text is taken as text, never as keys;
// a terminal that does not know the request ignores it.
namespace calc {
namespace {

// What the signal handlers share with the program: the terminal, where its screen is written,
// its two modes, which change only while the handlers are held off, and flags of what they saw.
int terminal = -1;
int screen = -1;
termios found_mode{};
termios editing_mode{};
// Whether the terminal is in the editor's mode, or may be about to be.
volatile std::sig_atomic_t mode_taken = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t width_changed = 0;

// Every signal that can be caught and whose default action ends the program: each gives the
// terminal back first, then ends the program by itself. A fault's signals come last.
constexpr std::array ending_signals{SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                                    SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,
                                    SIGFPE,  SIGILL,    SIGABRT, SIGTRAP, SIGSYS};
constexpr std::array other_signals{SIGTSTP, SIGCONT, SIGWINCH};

sigset_t signal_set(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : signals) sigaddset(&set, signal_number);
  return set;
}

// All the signals the editor handles.
sigset_t handled_signals() {
  sigset_t set = signal_set({});
  for (int signal_number : ending_signals) sigaddset(&set, signal_number);
  for (int signal_number : other_signals) sigaddset(&set, signal_number);
  return set;
}

// Holds signals off for as long as it lives.
class HeldSignals {
 public:
  explicit HeldSignals(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &before_); }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_{};
};

void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No other of these signals runs inside a handler, so none can see the mode half given
  // back. No SA_RESTART: a wait for keys broken by a resize or a resume returns, and the line
  // is drawn again.
  action.sa_mask = handled_signals();
  sigaction(signal_number, &action, nullptr);
}

// A signal that the program was started to ignore stays ignored, and one that something else
// handles already, such as a sanitizer's handler of faults, keeps its handler.
bool is_default(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

// Both are retried when a signal breaks them off, as a resume does.
bool get_mode(int descriptor, termios& mode) {
  while (tcgetattr(descriptor, &mode) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool set_mode(int descriptor, const termios& mode) {
  while (tcsetattr(descriptor, TCSANOW, &mode) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool is_editing_mode(const termios& mode) {
  return mode.c_iflag == editing_mode.c_iflag && mode.c_oflag == editing_mode.c_oflag &&
         mode.c_lflag == editing_mode.c_lflag &&
         std::memcmp(mode.c_cc, editing_mode.c_cc, sizeof mode.c_cc) == 0;
}

// Keys come one at a time as typed, unechoed; the signal keys keep their signals.
termios editing_mode_from(const termios& found) {
  termios mode = found;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

constexpr std::string_view pastes_bracketed = "\x1b[?2004h";
constexpr std::string_view pastes_as_typed = "\x1b[?2004l";

// Writes a request to the terminal if it can be taken at once: safe in a signal handler, and the
// program never waits to end for a terminal whose output is held (Ctrl-S).
void write_request(std::string_view request) {
  while (!request.empty()) {
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(screen, &writable);
    const timespec at_once{0, 0};
    const int ready = pselect(screen + 1, nullptr, &writable, nullptr, &at_once, nullptr);
    if (ready == 0) return;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const ssize_t written = ::write(screen, request.data(), request.size());
    if (written > 0) {
      request.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0 || errno != EINTR) {
      return;
    }
  }
}

// Gives the terminal back as it was found, if it is in the editor's mode: never over another
// program's mode, such as a shell's while this program is stopped. Safe in a signal handler.
void give_back_mode() {
  if (mode_taken == 0) return;
  // From the background too, where SIGTTOU would stop the program: held off, it lets the call
  // through, as shells do it.
  const HeldSignals held(signal_set({SIGTTOU}));
  termios current{};
  if (get_mode(terminal, current) && is_editing_mode(current)) {
    set_mode(terminal, found_mode);
    write_request(pastes_as_typed);
  }
  mode_taken = 0;
}

// Gives the terminal back and ends the program by the same signal, so that the shell sees the
// status it would see without the editor.
void end_by_signal(int signal_number) {
  give_back_mode();
  set_action(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns and the signal is unblocked
}

void stop(int /*signal_number*/) {
  const int saved_errno = errno;
  give_back_mode();
  set_action(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  const sigset_t stop_signal = signal_set({SIGTSTP});
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // the program stops here until resumed
  set_action(SIGTSTP, stop);
  errno = saved_errno;
}

// The mode is taken again by the program itself, which may find itself in the background.
void resume(int /*signal_number*/) {
  resumed = 1;
}

void note_width_change(int /*signal_number*/) {
  width_changed = 1;
}

// Puts the terminal in the editor's mode. From the background this stops the program until it
// is brought to the foreground, as any program that sets a terminal's mode is stopped.
bool take_mode(int input) {
  for (;;) {
    {
      const HeldSignals held(handled_signals());
      termios current{};
      if (!get_mode(input, current)) return false;
      // The mode found is the one the terminal has now, unless the editor's own was left in
      // place by a stop it could not see (SIGSTOP).
      if (!is_editing_mode(current)) {
        found_mode = current;
        editing_mode = editing_mode_from(current);
      }
      mode_taken = 1;
    }
    // A stop is held off, so that none comes between the mode set and the mode noted as set;
    // a resume is let in, so that after a stop in the background the mode is read anew.
    const HeldSignals held(signal_set({SIGTSTP}));
    const sigset_t resume_signal = signal_set({SIGCONT});
    sigprocmask(SIG_UNBLOCK, &resume_signal, nullptr);
    // TCSANOW: keys already typed ahead are kept, never flushed.
    if (tcsetattr(input, TCSANOW, &editing_mode) != 0) {
      if (errno == EINTR) continue;
      mode_taken = 0;
      return false;
    }
    // A system may set part of a mode and still report success: then the terminal goes back.
    termios now{};
    if (get_mode(input, now) && is_editing_mode(now)) {
      write_request(pastes_bracketed);
      return true;
    }
    {
      const HeldSignals output_stop(signal_set({SIGTTOU}));
      set_mode(input, found_mode);
    }
    mode_taken = 0;
    return false;
  }
}

bool in_background(int input) {
  const pid_t foreground = tcgetpgrp(input);
  return foreground != -1 && foreground != getpgrp();
}

// Whether SIGTTOU would stop this program: not when it is ignored or held off.
bool stopped_by_terminal_output() {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return sigismember(&blocked, SIGTTOU) == 0 && is_default(SIGTTOU);
}

int terminal_width(int output) {
  winsize size{};
  if (ioctl(output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Writes the editor's screen update whole, waiting while output is held. A write error is left
// for the program's own next line to find.
void write_all(int output, std::string_view bytes) {
  write_descriptor(output, bytes);
}

// Whether a read found no key although pselect saw one: another reader of the terminal took it,
// and the descriptor was left non-blocking. The editor then waits for a key again.
bool key_taken_by_another() {
  return errno == EAGAIN || errno == EWOULDBLOCK;
}

enum class Wait { key, timed_out, interrupted, failed };

// Waits for a key, at most `timeout` when given, with the signals of `mask` held off.
Wait wait_for_key(int input, const timespec* timeout, const sigset_t& mask) {
  fd_set keys;
  FD_ZERO(&keys);
  FD_SET(input, &keys);
  const int ready = pselect(input + 1, &keys, nullptr, nullptr, timeout, &mask);
  if (ready > 0) return Wait::key;
  if (ready == 0) return Wait::timed_out;
  return errno == EINTR ? Wait::interrupted : Wait::failed;
}

constexpr timespec no_time{0, 0};
// How long the rest of a paste is waited for once the program has read its last line.
constexpr timespec paste_patience{0, 200000000L};

// Input typed at a terminal, a line at a time through the editor. Keys are read one byte at a
// time and only as far as the line needs them, so that whatever is typed after the program's
// last line stays for the shell.
class TerminalSource final : public ByteSource {
 public:
  TerminalSource(int input, int output);
  ~TerminalSource() override;
  TerminalSource(const TerminalSource&) = delete;
  TerminalSource& operator=(const TerminalSource&) = delete;

  long read_some(char* bytes, std::size_t size) override;
  void ask(Question question, std::span<const std::string_view> prompt) override;

 private:
  long edit_line(char* bytes, std::size_t size, const sigset_t& waiting);
  long hand_on(std::string line, char* bytes, std::size_t size);
  long hand_on(char* bytes, std::size_t size);
  void discard_rest_of_paste(const sigset_t& waiting);

  int input_;
  int output_;
  std::array<struct sigaction, ending_signals.size() + other_signals.size()> previous_{};
  LineEditor editor_;
  Question question_ = Question::choice;
  std::string prompt_;           // the lines that asked the question, for Ctrl-L
  bool without_editor_ = false;  // the mode could not be taken again: keys are read as they come
  std::string line_;             // an ended line, not all of it handed on yet
  std::size_t handed_on_ = 0;
};

TerminalSource::TerminalSource(int input, int output) : input_(input), output_(output) {
  terminal = input;
  screen = output;
  std::size_t saved = 0;
  for (int signal_number : ending_signals) {
    sigaction(signal_number, nullptr, &previous_[saved++]);
    if (is_default(signal_number)) set_action(signal_number, end_by_signal);
  }
  for (int signal_number : other_signals) sigaction(signal_number, nullptr, &previous_[saved++]);
  if (is_default(SIGTSTP)) set_action(SIGTSTP, stop);
  set_action(SIGCONT, resume);
  set_action(SIGWINCH, note_width_change);
}

TerminalSource::~TerminalSource() {
  // With the signals held off, no handler sees the mode half given back; those that came
  // meanwhile then act as they would have without the editor.
  const HeldSignals held(handled_signals());
  if (!without_editor_ && editor_.in_paste()) {
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, nullptr, &waiting);
    discard_rest_of_paste(waiting);
  }
  give_back_mode();
  std::size_t saved = 0;
  for (int signal_number : ending_signals) sigaction(signal_number, &previous_[saved++], nullptr);
  for (int signal_number : other_signals) sigaction(signal_number, &previous_[saved++], nullptr);
}

void TerminalSource::ask(Question question, std::span<const std::string_view> prompt) {
  question_ = question;
  prompt_.clear();
  for (std::string_view line : prompt) {
    prompt_ += line;
    prompt_ += '\n';
  }
}

// Hands on an ended line from its start.
long TerminalSource::hand_on(std::string line, char* bytes, std::size_t size) {
  line_ = std::move(line);
  handed_on_ = 0;
  return hand_on(bytes, size);
}

long TerminalSource::hand_on(char* bytes, std::size_t size) {
  const std::size_t count = std::min(size, line_.size() - handed_on_);
  line_.copy(bytes, count, handed_on_);
  handed_on_ += count;
  return static_cast<long>(count);
}

long TerminalSource::read_some(char* bytes, std::size_t size) {
  if (handed_on_ < line_.size()) return hand_on(bytes, size);
  if (without_editor_) return read_descriptor(input_, bytes, size);
  // A resize or a resume is let in only while the editor waits for a key, so that one that
  // comes while the line is drawn still wakes the wait, rather than being seen at the next key.
  const sigset_t redraw_signals = signal_set({SIGWINCH, SIGCONT});
  sigset_t waiting;
  sigprocmask(SIG_BLOCK, &redraw_signals, &waiting);
  const long result = edit_line(bytes, size, waiting);
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
  return result;
}

long TerminalSource::edit_line(char* bytes, std::size_t size, const sigset_t& waiting) {
  editor_.start_line(terminal_width(output_), question_, prompt_);
  LineState state = LineState::editing;
  for (;;) {
    if (mode_taken == 0 || resumed != 0) {
      // Stopped and resumed: the mode is taken again, and the screen may have changed.
      if (!take_mode(input_)) {
        without_editor_ = true;
        return hand_on(editor_.line(), bytes, size);
      }
      resumed = 0;
      editor_.redraw(terminal_width(output_));
    }
    if (width_changed != 0) {
      width_changed = 0;
      editor_.redraw(terminal_width(output_));
    }
    if (state != LineState::editing) break;

    // The screen is brought up to date once the keys that have come are taken.
    Wait wait = wait_for_key(input_, &no_time, waiting);
    if (wait == Wait::timed_out) {
      write_all(output_, editor_.screen_update());
      const timespec key_patience{0, editor_.key_patience() * 1000000L};
      wait = wait_for_key(input_, editor_.in_key() ? &key_patience : nullptr, waiting);
    }
    if (wait == Wait::timed_out) {
      state = editor_.pause();
      continue;
    }
    if (wait == Wait::interrupted) continue;
    if (wait == Wait::failed) return -1;

    char byte = 0;
    const ssize_t got = ::read(input_, &byte, 1);
    if (got == 1) {
      state = editor_.take(byte);
    } else if (got == 0) {
      // The terminal hung up: the text typed so far, as its own line mode would give it.
      return hand_on(editor_.line(), bytes, size);
    } else if (errno != EINTR && !key_taken_by_another()) {
      return -1;
    }
  }
  write_all(output_, editor_.screen_update());
  if (state == LineState::input_ended) return 0;
  return hand_on(editor_.line() + '\n', bytes, size);
}

// A paste is the program's whole: the rest of one begun in its last line is read and dropped,
// so that its end marker never reaches the shell as typed text.
void TerminalSource::discard_rest_of_paste(const sigset_t& waiting) {
  while (editor_.in_paste() && wait_for_key(input_, &paste_patience, waiting) == Wait::key) {
    char byte = 0;
    const ssize_t got = ::read(input_, &byte, 1);
    if (got == 1) {
      editor_.discard(byte);
    } else if (got == 0 || !key_taken_by_another()) {
      return;
    }
  }
}

}  // namespace

std::unique_ptr<ByteSource> open_line_editor(int input, int output) {
  termios found{};
  if (isatty(input) == 0 || isatty(output) == 0 || !terminal_can_edit(std::getenv("TERM")) ||
      !get_mode(input, found)) {
    return nullptr;
  }
  // From the background, with SIGTTOU unable to stop the program, setting the mode would take
  // the terminal from the program in the foreground.
  if (in_background(input) && !stopped_by_terminal_output()) return nullptr;
  auto source = std::make_unique<TerminalSource>(input, output);
  if (!take_mode(input)) return nullptr;
  return source;
}

}  // namespace calc
