// A POSIX terminal as the edit loop drives it: raw mode and its restore, the width, the signals
// that stop or end the program, and the reads and writes. Only interfaces that POSIX names and
// Linux, macOS and the BSDs all have: termios, pselect, sigaction, and TIOCGWINSZ, the one
// ioctl, which every one of them has though POSIX does not name it.
//
// Raw mode is held from the start of the program to its end, not only while a line is read: in
// the terminal's own mode a key typed while the program is busy would be echoed by the terminal
// and then drawn again by the editor. Only the local modes change: input and output processing
// stay as found, so the program's lines reach the screen exactly as without the editor, and
// keys left unread at the end reach the shell as they would have. With raw mode the terminal
// is asked to bracket pastes, so that a paste's text is taken as text, never as keys; a
// terminal that does not know the request ignores it.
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calc/io/streams.h"
#include "calc/line_editor/line_editor.h"
#include "calc/line_editor/terminal.h"

namespace calc {
namespace {

// What the signal handlers share with the program: the terminal, where its screen is written,
// its two modes, which change only while the handlers are held off, and flags of what they saw.
int terminal = -1;
int screen = -1;
termios found_mode{};
termios raw_mode{};
// Whether the terminal is in raw mode, or may be about to be.
volatile std::sig_atomic_t in_raw_mode = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t width_changed = 0;

// Every signal that can be caught and whose default action ends the program: each restores the
// terminal first, then ends the program by itself. A fault's signals come last.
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

bool is_raw_mode(const termios& mode) {
  return mode.c_iflag == raw_mode.c_iflag && mode.c_oflag == raw_mode.c_oflag &&
         mode.c_lflag == raw_mode.c_lflag &&
         std::memcmp(mode.c_cc, raw_mode.c_cc, sizeof mode.c_cc) == 0;
}

// Keys come one at a time as typed, unechoed; the signal keys keep their signals.
termios raw_mode_from(const termios& found) {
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

// Restores the terminal as it was found, if it is in raw mode: never over another program's
// mode, such as a shell's while this program is stopped. Safe in a signal handler.
void restore_mode() {
  if (in_raw_mode == 0) return;
  // From the background too, where SIGTTOU would stop the program: held off, it lets the call
  // through, as shells do it.
  const HeldSignals held(signal_set({SIGTTOU}));
  termios current{};
  if (get_mode(terminal, current) && is_raw_mode(current)) {
    set_mode(terminal, found_mode);
    write_request(pastes_as_typed);
  }
  in_raw_mode = 0;
}

// Restores the terminal and ends the program by the same signal, so that the shell sees the
// status it would see without the editor.
void end_by_signal(int signal_number) {
  restore_mode();
  set_action(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns and the signal is unblocked
}

void stop(int /*signal_number*/) {
  const int saved_errno = errno;
  restore_mode();
  set_action(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  const sigset_t stop_signal = signal_set({SIGTSTP});
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // the program stops here until resumed
  set_action(SIGTSTP, stop);
  errno = saved_errno;
}

// Raw mode is entered again by the program itself, which may find itself in the background.
void resume(int /*signal_number*/) {
  resumed = 1;
}

void note_width_change(int /*signal_number*/) {
  width_changed = 1;
}

// Puts the terminal in raw mode. From the background this stops the program until it
// is brought to the foreground, as any program that sets a terminal's mode is stopped.
bool enter_raw_mode(int input) {
  for (;;) {
    {
      const HeldSignals held(handled_signals());
      termios current{};
      if (!get_mode(input, current)) return false;
      // The mode found is the one the terminal has now, unless raw mode was left in place
      // by a stop it could not see (SIGSTOP).
      if (!is_raw_mode(current)) {
        found_mode = current;
        raw_mode = raw_mode_from(current);
      }
      in_raw_mode = 1;
    }
    // A stop is held off, so that none comes between the mode set and the mode noted as set;
    // a resume is let in, so that after a stop in the background the mode is read anew.
    const HeldSignals held(signal_set({SIGTSTP}));
    const sigset_t resume_signal = signal_set({SIGCONT});
    sigprocmask(SIG_UNBLOCK, &resume_signal, nullptr);
    // TCSANOW: keys already typed ahead are kept, never flushed.
    if (tcsetattr(input, TCSANOW, &raw_mode) != 0) {
      if (errno == EINTR) continue;
      in_raw_mode = 0;
      return false;
    }
    // A system may set part of a mode and still report success: then the terminal goes back.
    termios now{};
    if (get_mode(input, now) && is_raw_mode(now)) {
      write_request(pastes_bracketed);
      return true;
    }
    {
      const HeldSignals output_stop(signal_set({SIGTTOU}));
      set_mode(input, found_mode);
    }
    in_raw_mode = 0;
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

// The terminal as the edit loop drives it. Keys are read one byte at a time and only as far as
// the line needs them, so that whatever is typed after the program's last line stays for the
// shell.
class PosixTerminal final : public RawTerminal {
 public:
  PosixTerminal(int input, int output);
  ~PosixTerminal() override;

  Event read(Typed& typed, int milliseconds) override;
  int width() override { return terminal_width(output_); }
  // The update whole, waiting while output is held. A write error is left for the program's
  // own next line to find.
  void write(std::string_view update) override { write_descriptor(output_, update); }
  void restore_terminal(LineEditor& editor) override;

 private:
  std::optional<Event> noted_event();
  Event interrupted();

  int input_;
  int output_;
  std::array<struct sigaction, ending_signals.size() + other_signals.size()> previous_{};
  // A resize or a resume is let in only while a read waits for a key, so that one that comes
  // while the line is drawn still wakes the wait, rather than being seen at the next key; one
  // that comes while the program works between lines is seen at the next wait.
  sigset_t found_signals_{};  // the signals held off as found
  sigset_t waiting_{};        // the signals held off while a read waits
  // From the end of editing to the terminal's end every signal of the editor is held off, so
  // that no handler sees the terminal half restored; those that came meanwhile then act as
  // they would have without the editor.
  bool ending_ = false;
  bool without_raw_mode_ = false;  // raw mode could not be entered again after a stop
};

PosixTerminal::PosixTerminal(int input, int output) : input_(input), output_(output) {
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
  const sigset_t redraw_signals = signal_set({SIGWINCH, SIGCONT});
  sigprocmask(SIG_BLOCK, &redraw_signals, &found_signals_);
  waiting_ = found_signals_;
}

PosixTerminal::~PosixTerminal() {
  if (!ending_) {
    const sigset_t signals = handled_signals();
    sigprocmask(SIG_BLOCK, &signals, nullptr);
  }
  std::size_t saved = 0;
  for (int signal_number : ending_signals) sigaction(signal_number, &previous_[saved++], nullptr);
  for (int signal_number : other_signals) sigaction(signal_number, &previous_[saved++], nullptr);
  sigprocmask(SIG_SETMASK, &found_signals_, nullptr);
}

// What the signals noted for the loop, until the editing ends: a resume, answered by entering
// raw mode again, before a resize.
std::optional<RawTerminal::Event> PosixTerminal::noted_event() {
  if (ending_) return std::nullopt;
  if (in_raw_mode == 0 || resumed != 0) {
    // A resume that comes while raw mode is entered breaks tcsetattr off, and the mode is read
    // anew.
    if (!enter_raw_mode(input_)) {
      without_raw_mode_ = true;
      return Event::resumed_without_raw_mode;
    }
    resumed = 0;
    return Event::resumed;
  }
  if (width_changed != 0) {
    width_changed = 0;
    return Event::resized;
  }
  return std::nullopt;
}

RawTerminal::Event PosixTerminal::read(Typed& typed, int milliseconds) {
  if (const std::optional<Event> noted = noted_event()) return *noted;
  fd_set keys;
  FD_ZERO(&keys);
  FD_SET(input_, &keys);
  const timespec time{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  const int ready = pselect(input_ + 1, &keys, nullptr, nullptr,
                            milliseconds == forever ? nullptr : &time, &waiting_);
  if (ready == 0) return Event::timed_out;
  if (ready < 0) return errno == EINTR ? interrupted() : Event::failed;
  char byte = 0;
  const ssize_t got = ::read(input_, &byte, 1);
  if (got == 1) {
    typed.bytes += byte;
    return Event::keys;
  }
  if (got == 0) return Event::hung_up;
  if (errno == EINTR) return interrupted();
  // No key although pselect saw one: another reader of the terminal took it, and the
  // descriptor was left non-blocking. Nothing came, and the loop waits for a key again.
  if (errno == EAGAIN || errno == EWOULDBLOCK) return Event::keys;
  return Event::failed;
}

// A signal broke the wait off: what it noted, if anything; else nothing came. Once the editing
// has ended, only a signal the editor does not handle can, and the wait for the rest of a paste
// ends with it.
RawTerminal::Event PosixTerminal::interrupted() {
  if (ending_) return Event::timed_out;
  return noted_event().value_or(Event::keys);
}

// The rest of a paste is waited for with every signal held off.
void PosixTerminal::restore_terminal(LineEditor& editor) {
  ending_ = true;
  const sigset_t signals = handled_signals();
  sigprocmask(SIG_BLOCK, &signals, &waiting_);
  for (int signal_number : ending_signals) sigaddset(&waiting_, signal_number);
  for (int signal_number : other_signals) sigaddset(&waiting_, signal_number);
  // Without raw mode the terminal brackets no paste.
  if (!without_raw_mode_) drop_rest_of_paste(*this, editor);
  restore_mode();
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
  auto source = std::make_unique<EditLoop>(std::make_unique<PosixTerminal>(input, output),
                                           std::make_unique<DescriptorSource>(input));
  // The loop, going, gives the signals their actions back.
  if (!enter_raw_mode(input)) return nullptr;
  return source;
}

}  // namespace calc
