#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal for the tests that type at a program through one (POSIX only).
namespace pseudo_terminal {

/// Opens a pseudo-terminal of `size` with POSIX's calls alone, as Linux, musl and macOS all have
/// them (openpty and login_tty are not in the same header on each): `terminal` is the side typed
/// at, `device` the terminal the program is given.
inline bool open_pseudo_terminal(int& terminal, int& device, const winsize& size) {
  terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return false;
  const char* name = ptsname(terminal);
  if (name == nullptr) return false;
  device = open(name, O_RDWR | O_NOCTTY);
  return device >= 0 && ioctl(device, TIOCSWINSZ, &size) == 0;
}

/// Makes `device` the controlling terminal of a new session and the standard input, output and
/// error, as login_tty does.
inline bool take_terminal(int device) {
  if (setsid() < 0 || ioctl(device, TIOCSCTTY, 0) != 0) return false;
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (dup2(device, standard) < 0) return false;
  }
  if (device > STDERR_FILENO) close(device);
  return true;
}

}  // namespace pseudo_terminal
