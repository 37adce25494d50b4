// Types the same keys into bash's `read -e` and into the calculator at a number, each in a
// pseudo-terminal of its own, and compares the row and the cursor after every key and the line
// handed on (POSIX only; it runs where the kernel tells when a program waits for a key).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator_process.h"
#include "expected_text.h"
#include "pseudo_terminal.h"
#include "screen.h"

namespace {

// Wide enough that no line compared here reaches the edge, where readline wraps the line onto
// the next row and the calculator scrolls it.
constexpr unsigned short screen_width = 120;
constexpr int longest_compared_line = 100;

// What the kernel tells of a running program, enough to know when it has taken every key typed
// and waits for the next: a key that changes nothing writes nothing, so output alone cannot say.
struct ProcessState {
  bool sleeping = false;
  std::string call;          // the system call it sleeps in, as the kernel numbers it
  long long bytes_read = 0;  // by all its reads so far
};

#if defined(__linux__)
// Linux's /proc: the bytes read from io (read first, so that a state read after it is newer),
// the run state from stat, and the system call from syscall. Empty once the program has ended.
std::optional<ProcessState> process_state(pid_t process) {
  const std::string folder = "/proc/" + std::to_string(process) + "/";
  ProcessState state;
  std::ifstream io(folder + "io");
  bool counted = false;
  for (std::string field; !counted && io >> field;) {
    if (field == "rchar:") counted = static_cast<bool>(io >> state.bytes_read);
  }
  std::ifstream stat(folder + "stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  if (!counted || name_end == std::string::npos || name_end + 2 >= line.size()) return {};
  const char run_state = line[name_end + 2];
  if (run_state == 'Z' || run_state == 'X') return {};
  state.sleeping = run_state == 'S';
  std::ifstream call(folder + "syscall");
  if (!(call >> state.call)) return {};
  return state;
}
#else
std::optional<ProcessState> process_state(pid_t) {
  return {};
}
#endif

// Debian's /etc/inputrc bindings for Home, End, Delete and Ctrl-arrows, which the calculator
// takes as bash there does, without the bell and the bracketed paste's mode switches.
constexpr std::string_view inputrc = R"(set bell-style none
set enable-bracketed-paste off
set enable-active-region on
set input-meta on
set output-meta on
"\e[1~": beginning-of-line
"\e[4~": end-of-line
"\e[3~": delete-char
"\e[1;5C": forward-word
"\e[1;5D": backward-word
"\e[5C": forward-word
"\e[5D": backward-word
"\e\e[C": forward-word
"\e\e[D": backward-word
"\e[5~": history-search-backward
"\e[6~": history-search-forward
)";

constexpr std::string_view bash_question = "What is the number?";

// Asks a number again and again; an answer goes into the history as the calculator keeps its
// own: not when blank, nor when the same as the last one kept. The line is shown in brackets,
// its control characters as question marks: the terminal acting on one quoted into it, as on
// the Escape that Ctrl-V then Home puts in, would move the cursor off the rows that tell the
// line ended.
constexpr const char* bash_script =
    R"(while printf '%s\n' 'What is the number?'; IFS= read -r -e line; do
  if [[ $line == *[![:space:]]* && $line != "$kept" ]]; then history -s -- "$line"; kept=$line; fi
  printf '<%s>\n' "${line//[[:cntrl:]]/?}"
done)";

std::string found_bash() {
  const char* path = getenv("PATH");
  std::istringstream folders(path == nullptr ? "/usr/bin:/bin" : path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string program = (folder.empty() ? std::string(".") : folder) + "/bash";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return {};
}

// The columns a row's text takes, as the tests' screen counts them.
int columns_of(std::string_view text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t byte = 1; byte < length && at + byte < text.size(); ++byte) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[at + byte]) & 0x3FU);
    }
    columns += screen::Screen::columns(code_point);
    at += length;
  }
  return columns;
}

// A program in a pseudo-terminal of its own, typed at a key at a time.
class TypedProgram {
 public:
  template <typename Exec>
  explicit TypedProgram(Exec exec) : screen_(screen_width) {
    const winsize size{24, screen_width, 0, 0};
    if (!pseudo_terminal::open_pseudo_terminal(terminal_, device_, size)) {
      failure_ = "no pseudo-terminal";
      return;
    }
    // Flow control off, as `stty -ixon` leaves a terminal, so that Ctrl-S reaches the program.
    // Before the program starts: set after, it could put back the line mode that the program
    // had just left (under qemu, where this test runs slowly, bash then never seemed to start).
    termios mode{};
    if (tcgetattr(terminal_, &mode) == 0) {
      mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
      tcsetattr(terminal_, TCSANOW, &mode);
    }
    program_ = fork();
    if (program_ == 0) {
      close(terminal_);
      if (!pseudo_terminal::take_terminal(device_)) _exit(126);
      setenv("TERM", "xterm", 1);
      unsetenv("COLUMNS");  // readline takes these over the terminal's own width
      unsetenv("LINES");
      exec();
    }
    fcntl(terminal_, F_SETFL, fcntl(terminal_, F_GETFL) | O_NONBLOCK);
  }
  ~TypedProgram() {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      process::wait_for_exit(program_);
    }
    for (const int end : {terminal_, device_}) {
      if (end >= 0) close(end);
    }
  }
  TypedProgram(const TypedProgram&) = delete;
  TypedProgram& operator=(const TypedProgram&) = delete;

  // Waits until the screen ends with `text` and the program reads keys as typed, then learns
  // how it waits for a key: it types a digit and takes it out again, and the call the program
  // sleeps in once each shows is the one it waits for keys in.
  bool begin(std::string_view text) {
    if (!failure_.empty()) return false;
    const auto deadline = now() + patience;
    while (!screen_.text().ends_with(text) || reads_lines()) {
      if (!take_output() && !pause(deadline)) return fail("never showed: " + std::string(text));
    }
    for (const auto& [key, row] : {std::pair{"1", "1"}, std::pair{"\x7f", ""}}) {
      if (!type(key)) return false;
      for (;;) {
        take_output();
        const std::optional<ProcessState> state = process_state(program_);
        if (!state) return fail("ended while its wait for a key was learnt");
        if (state->sleeping && this->row() == row &&
            (waiting_call_.empty() || state->call == waiting_call_)) {
          waiting_call_ = state->call;
          bytes_typed_ = state->bytes_read;
          break;
        }
        if (!pause(deadline)) return fail("no wait for a key learnt; screen:\n" + screen_.text());
      }
    }
    return true;
  }

  bool type(std::string_view key) {
    if (!failure_.empty()) return false;
    if (write(terminal_, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
      return fail(std::string("cannot type: ") + std::strerror(errno));
    }
    bytes_typed_ += static_cast<long long>(key.size());
    return true;
  }

  // Waits until the program has read every byte typed and sleeps again where it waits for a
  // key, or, when it `may_end`, has ended; then takes all it wrote.
  bool wait_until_answered(bool may_end = false) {
    if (!failure_.empty()) return false;
    const auto deadline = now() + patience;
    for (;;) {
      take_output();
      const std::optional<ProcessState> state = process_state(program_);
      if (!state && may_end) {
        take_output();
        return true;
      }
      if (!state) return fail("ended; screen:\n" + screen_.text());
      if (state->bytes_read >= bytes_typed_ && state->sleeping && state->call == waiting_call_) {
        take_output();
        return true;
      }
      if (!pause(deadline)) return fail("did not take the key; screen:\n" + screen_.text());
    }
  }

  // The cursor's row and the cursor, as `text|` marks it: what is compared.
  std::string row() const { return screen_.row(screen_.cursor_row()); }
  // The mark goes before the character at the cursor's column, by the columns of the
  // characters before it; `|>` marks a cursor on the second column of a wide character.
  std::string row_with_cursor() const {
    std::string text = row();
    const int cursor = screen_.cursor_column();
    int column = 0;
    std::size_t at = 0;
    while (at < text.size() && column < cursor) {
      const auto lead = static_cast<unsigned char>(text[at]);
      const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t code_point = length == 1 ? lead : lead & (0x7FU >> length);
      for (std::size_t byte = 1; byte < length && at + byte < text.size(); ++byte) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[at + byte]) & 0x3FU);
      }
      const int columns = screen::Screen::columns(code_point);
      if (column + columns > cursor) return text.insert(at, "|>");
      column += columns;
      at = std::min(at + length, text.size());  // a character cut short, as readline may leave
    }
    if (column < cursor) text.append(static_cast<std::size_t>(cursor - column), ' ');
    return text.insert(at, "|");
  }
  const screen::Screen& screen() const { return screen_; }
  const std::string& failure() const { return failure_; }

 private:
  static constexpr std::chrono::milliseconds patience{process::patience_milliseconds};
  static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }

  bool fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
    return false;
  }

  // Whether the terminal still gives whole lines, as before the program takes keys one by one.
  bool reads_lines() const {
    termios mode{};
    return tcgetattr(device_, &mode) != 0 || (mode.c_lflag & ICANON) != 0;
  }

  // Waits a moment for output; false once the deadline has passed.
  bool pause(std::chrono::steady_clock::time_point deadline) {
    pollfd output{terminal_, POLLIN, 0};
    poll(&output, 1, 1);
    return now() < deadline;
  }

  // Reads all the program has written. On Linux a read that finds nothing first waits for the
  // kernel to pass on what the program wrote before, so nothing written is left behind.
  bool take_output() {
    bool took = false;
    char block[4096];
    for (ssize_t got = read(terminal_, block, sizeof block); got > 0;
         got = read(terminal_, block, sizeof block)) {
      screen_.show(std::string_view(block, static_cast<std::size_t>(got)));
      took = true;
    }
    return took;
  }

  int terminal_ = -1;  // the side typed at and read from
  int device_ = -1;    // the program's terminal
  pid_t program_ = -1;
  screen::Screen screen_;
  std::string waiting_call_;
  long long bytes_typed_ = 0;
  std::string failure_;
};

// The key families, for the rules that set some apart.
enum class Family {
  character,
  move,
  deletion,
  kill,
  yank,
  transpose,
  letter_case,
  clear,
  undo,
  history,
  escape,
  mark,
  overwrite,
  quote,
  quoted,   // keys typed here only after Ctrl-V: Tab completes in bash, and Ctrl-M is Enter
  count,    // Alt and a digit or a minus: a count for the key after it
  unbound,  // a key bound to nothing
  enter,
  pause,  // no key: a pause longer than the calculator's and readline's waits for a key's rest
};

struct Key {
  std::string_view name;
  std::string_view bytes;
  Family family;
};

constexpr std::array keys = {
    Key{"Left", "\x1b[D", Family::move},
    Key{"Right", "\x1b[C", Family::move},
    Key{"Ctrl-B", "\x02", Family::move},
    Key{"Ctrl-F", "\x06", Family::move},
    Key{"Ctrl-Left", "\x1b[1;5D", Family::move},
    Key{"Ctrl-Right", "\x1b[1;5C", Family::move},
    Key{"rxvt Ctrl-Left", "\x1b[5D", Family::move},
    Key{"rxvt Ctrl-Right", "\x1b[5C", Family::move},
    Key{"Alt-Left", "\x1b\x1b[D", Family::move},
    Key{"Alt-Right", "\x1b\x1b[C", Family::move},
    Key{"xterm Alt-Left", "\x1b[1;3D", Family::move},
    Key{"xterm Alt-Right", "\x1b[1;3C", Family::move},
    Key{"Alt-B",
        "\x1b"
        "b",
        Family::move},
    Key{"Alt-F",
        "\x1b"
        "f",
        Family::move},
    Key{"Alt-Shift-B",
        "\x1b"
        "B",
        Family::move},
    Key{"Alt-Shift-F",
        "\x1b"
        "F",
        Family::move},
    Key{"Home", "\x1b[H", Family::move},
    Key{"End", "\x1b[F", Family::move},
    Key{"keypad Home", "\x1bOH", Family::move},
    Key{"keypad End", "\x1bOF", Family::move},
    Key{"vt Home", "\x1b[1~", Family::move},
    Key{"vt End", "\x1b[4~", Family::move},
    Key{"Ctrl-A", "\x01", Family::move},
    Key{"Ctrl-E", "\x05", Family::move},
    Key{"Backspace", "\x7f", Family::deletion},
    Key{"Ctrl-H", "\x08", Family::deletion},
    Key{"Delete", "\x1b[3~", Family::deletion},
    Key{"Ctrl-D", "\x04", Family::deletion},
    Key{"Ctrl-W", "\x17", Family::kill},
    Key{"Alt-Backspace", "\x1b\x7f", Family::kill},
    Key{"Alt-D",
        "\x1b"
        "d",
        Family::kill},
    Key{"Alt-Shift-D",
        "\x1b"
        "D",
        Family::kill},
    Key{"Ctrl-Delete", "\x1b[3;5~", Family::kill},
    Key{"Ctrl-U", "\x15", Family::kill},
    Key{"Ctrl-K", "\x0b", Family::kill},
    Key{"Ctrl-X Backspace", "\x18\x7f", Family::kill},
    Key{"Ctrl-Y", "\x19", Family::yank},
    Key{"Alt-Y", "\x1by", Family::yank},
    Key{"Ctrl-T", "\x14", Family::transpose},
    Key{"Alt-T", "\x1bt", Family::transpose},
    Key{"Alt-U", "\x1bu", Family::letter_case},
    Key{"Alt-L", "\x1bl", Family::letter_case},
    Key{"Alt-C",
        "\x1b"
        "c",
        Family::letter_case},
    Key{"Alt-\\", "\x1b\\", Family::deletion},
    Key{"Ctrl-L", "\x0c", Family::clear},
    Key{"Ctrl-_", "\x1f", Family::undo},
    Key{"Ctrl-X Ctrl-U", "\x18\x15", Family::undo},
    Key{"Up", "\x1b[A", Family::history},
    Key{"Down", "\x1b[B", Family::history},
    Key{"Ctrl-P", "\x10", Family::history},
    Key{"Ctrl-N", "\x0e", Family::history},
    Key{"Ctrl-R", "\x12", Family::history},
    Key{"Ctrl-G", "\x07", Family::history},
    Key{"Alt-<", "\x1b<", Family::history},
    Key{"Alt->", "\x1b>", Family::history},
    Key{"Page Up", "\x1b[5~", Family::history},
    Key{"Page Down", "\x1b[6~", Family::history},
    Key{"Alt-.", "\x1b.", Family::history},
    Key{"Alt-_", "\x1b_", Family::history},
    Key{"Alt-Ctrl-Y", "\x1b\x19", Family::history},
    Key{"Ctrl-S", "\x13", Family::history},
    Key{"Alt-P",
        "\x1b"
        "p",
        Family::history},
    Key{"Alt-N",
        "\x1b"
        "n",
        Family::history},
    Key{"Enter to seek", "\r", Family::history},  // Enter after Alt-P or Alt-N: no line ends
    Key{"Escape", "\x1b", Family::escape},
    Key{"Ctrl-Space", std::string_view("\0", 1), Family::mark},
    Key{"Alt-Space", "\x1b ", Family::mark},
    Key{"Ctrl-X Ctrl-X", "\x18\x18", Family::mark},
    Key{"Ctrl-]", "\x1d", Family::move},
    Key{"Alt-Ctrl-]", "\x1b\x1d", Family::move},
    Key{"Alt-R",
        "\x1b"
        "r",
        Family::undo},
    Key{"Alt-Ctrl-R", "\x1b\x12", Family::undo},
    Key{"Insert", "\x1b[2~", Family::overwrite},
    Key{"Ctrl-V", "\x16", Family::quote},
    Key{"Tab", "\t", Family::quoted},
    Key{"Ctrl-M", "\r", Family::quoted},
    Key{"Alt-Ctrl-G", "\x1b\x07", Family::history},
    Key{"Ctrl-X Ctrl-G", "\x18\x07", Family::history},
    Key{"Alt-Ctrl-L", "\x1b\x0c", Family::clear},
    Key{"Alt-J",
        "\x1b"
        "j",
        Family::unbound},
    Key{"Alt-0",
        "\x1b"
        "0",
        Family::count},
    Key{"Alt-1",
        "\x1b"
        "1",
        Family::count},
    Key{"Alt-2",
        "\x1b"
        "2",
        Family::count},
    Key{"Alt-3",
        "\x1b"
        "3",
        Family::count},
    Key{"Alt-4",
        "\x1b"
        "4",
        Family::count},
    Key{"Alt-5",
        "\x1b"
        "5",
        Family::count},
    Key{"Alt-6",
        "\x1b"
        "6",
        Family::count},
    Key{"Alt-7",
        "\x1b"
        "7",
        Family::count},
    Key{"Alt-8",
        "\x1b"
        "8",
        Family::count},
    Key{"Alt-9",
        "\x1b"
        "9",
        Family::count},
    Key{"Alt--", "\x1b-", Family::count},
    Key{"Enter", "\r", Family::enter},
    Key{"pause", "", Family::pause},
    // A pause past the calculator's wait for a key's rest after Escape, where readline waits
    // for the next key however long it takes: shorter than `pause`, so that random sequences
    // can have many.
    Key{"pause after Escape", "", Family::pause},
};

// The bytes of the UTF-8 character that `lead` begins: 1 for ASCII.
std::size_t utf8_length(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if ((byte & 0xE0) == 0xC0) return 2;
  if ((byte & 0xF0) == 0xE0) return 3;
  if ((byte & 0xF8) == 0xF0) return 4;
  return 1;
}

// A word of a sequence: a key's name, else characters each typed as a key of its own, a UTF-8
// character's bytes together, as a terminal sends them.
std::vector<Key> keys_of(std::string_view word) {
  for (const Key& key : keys) {
    if (key.name == word) return {key};
  }
  std::vector<Key> typed;
  for (std::size_t at = 0, length = 0; at < word.size(); at += length) {
    length = utf8_length(word[at]);
    typed.push_back(Key{word.substr(at, length), word.substr(at, length), Family::character});
  }
  return typed;
}

std::string name_of(const Key& key) {
  return key.family == Family::character ? "'" + std::string(key.name) + "'"
                                         : std::string(key.name);
}

std::string names(const std::vector<Key>& sequence) {
  std::string text;
  for (const Key& key : sequence) text += (text.empty() ? "" : ", ") + name_of(key);
  return text;
}

// readline quotes the search text as `TEXT', the calculator as 'TEXT'.
// The row may have the cursor marked inside the prompt, where readline puts it at times.
std::string as_calculator_quotes(std::string row) {
  std::string text = row;
  const std::size_t cursor = text.find('|');
  if (cursor != std::string::npos) text.erase(cursor, 1);
  if (text.find("i-search)`") != std::string::npos) row[row.find('`')] = '\'';
  return row;
}

// bash and the calculator side by side, both at a number.
class SideBySide {
 public:
  explicit SideBySide(const std::string& bash, const std::string& inputrc_path)
      : bash_([&] {
          setenv("INPUTRC", inputrc_path.c_str(), 1);
          // A UTF-8 locale: readline then reads characters beyond ASCII as the calculator
          // does, and counts as letters and digits what iswalnum says are.
          setenv("LC_ALL", "C.UTF-8", 1);
          execl(bash.c_str(), "bash", "--norc", "--noprofile", "-c", bash_script, nullptr);
          _exit(127);
        }),
        calculator_([] { process::exec_calculator(); }) {}

  // Brings both to a number question: the calculator by its menu's multiplication.
  bool begin() {
    // An empty line entered after bash's learning of its wait, so that readline has nothing
    // of the learning's digit and Backspace to undo.
    if (!bash_.begin(std::string(bash_question) + "\n") || !bash_.type("\r") ||
        !bash_.wait_until_answered()) {
      return false;
    }
    if (!calculator_.begin(expected::menu)) return false;
    return calculator_.type("3\r") && calculator_.wait_until_answered() &&
           at_number(calculator_.screen().text());
  }

  // Types answers to number questions, unseen, so that both hold the same history; the
  // calculator's menu between two numbers is answered with another multiplication.
  bool enter_history(const std::vector<Key>& sequence) {
    for (const Key& key : sequence) {
      if (!type_to_both(key)) return false;
      if (key.family == Family::enter && !back_at_a_number()) return false;
    }
    return true;
  }

  // After a line is entered, brings the calculator back to a number from its menu.
  bool back_at_a_number() {
    return at_number(calculator_.screen().text()) ||
           (calculator_.type("3\r") && calculator_.wait_until_answered());
  }

  // Types a key into both and waits until both have answered it. The calculator may end at
  // Enter: a line of several numbers answers the questions after it too, up to the menu's.
  bool type_to_both(const Key& key) {
    // Longer than readline's wait for the rest of a key sequence (keyseq-timeout, 500 ms), and
    // ten times the calculator's wait after an Escape.
    if (key.family == Family::pause) usleep(key.name == "pause" ? 600000 : 200000);
    return bash_.type(key.bytes) && calculator_.type(key.bytes) && bash_.wait_until_answered() &&
           calculator_.wait_until_answered(key.family == Family::enter);
  }

  // Why either has failed, empty if neither has.
  std::string failure() const {
    if (!bash_.failure().empty()) return "bash " + bash_.failure();
    if (!calculator_.failure().empty()) return "the calculator " + calculator_.failure();
    return {};
  }

  TypedProgram& bash() { return bash_; }
  TypedProgram& calculator() { return calculator_; }

  static bool at_number(const std::string& text) {
    return text.ends_with(std::string(expected::first) + "\n") ||
           text.ends_with(std::string(expected::second) + "\n");
  }

 private:
  TypedProgram bash_;
  TypedProgram calculator_;
};

// How far one sequence agreed.
struct Typing {
  std::string difference;            // empty when they agreed to the end
  std::string stopped_by;            // the calculator's own rule that began to matter there, if any
  bool reached_the_row_end = false;  // the line grew too long to compare further
};

// A row as `text|` marks the cursor, without the cursor and the blanks at its end.
std::string without_cursor(std::string row) {
  const std::size_t cursor = row.find('|');
  if (cursor != std::string::npos) row.erase(cursor, row.compare(cursor, 2, "|>") == 0 ? 2 : 1);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Whether a row shows an incremental search, as readline draws it and the calculator does.
bool shows_a_search(std::string_view row) {
  return row.find("i-search)") != std::string_view::npos;
}

// The line a row shows: in a search, the line found, after the search's text.
std::string line_of(const std::string& row) {
  std::string text = without_cursor(row);
  if (text.starts_with("(arg: ")) text.erase(0, text.find(") ") + 2);
  if (!shows_a_search(text)) return text;
  const std::size_t at = text.find("': ");
  return at == std::string::npos ? std::string() : text.substr(at + 3);
}

bool holds_beyond_ascii(std::string_view text) {
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0x80) != 0) return true;
  }
  return false;
}

bool is_digit_key(const Key& key) {
  return key.family == Family::character && key.bytes.size() == 1 &&
         std::isdigit(static_cast<unsigned char>(key.bytes[0])) != 0;
}

// Whether Escape then `key` makes a key of the table with Alt: Alt-B from Escape then B, Alt-Left
// from Escape then Left, a count from Escape then a digit.
bool has_an_alt_binding(const Key& key) {
  const std::string with_alt = "\x1b" + std::string(key.bytes);
  for (const Key& bound : keys) {
    if (bound.family != Family::character && bound.family != Family::unbound &&
        bound.bytes == with_alt) {
      return true;
    }
  }
  return false;
}

/// The calculator's own rules, watched key by key: where each may begin to matter, so that a
/// random sequence, where the two may rightly part from there, is compared no further. Each
/// rule is told from what the keys typed and the rows shown tell, as narrowly as they let.
/// Differences of readline's own, or not yet settled, are kept apart the same way, by names
/// that begin "kept apart".
class OwnRulesWatch {
 public:
  // Before `key` is typed: a rule that parts the two whatever they show.
  std::string_view before(const Key& key) const {
    // A negative count for Ctrl-V quotes that many keys, and readline, which quotes bytes, draws
    // some of them as they come (Alt--, Alt-3, Ctrl-V, a euro sign: readline shows it, the
    // calculator not yet), where the calculator draws them after the last. Alt-- then Alt-0 is
    // such a count too for readline (Alt--, Alt-0, Ctrl-V, a Chinese character: readline
    // shows it, the calculator does not).
    if (key.family == Family::quote && count_ && (*count_ < 0 || minus_typed_)) {
      return "a negative count for Ctrl-V";
    }
    return {};
  }

  // After `key`, the rows as `text|` marks the cursor: the rule that explains their difference.
  std::string_view explains(const Key& key, const std::string& bash_row,
                            const std::string& calculator_row) const {
    const std::string calculator_line = line_of(calculator_row);
    // A kill that deletes nothing inside a run of kills leaves the run going, where readline
    // ends it, so the next kill would add to another piece of what Ctrl-Y puts back. Backspace
    // and Delete with a count are kills too. This one matters before the rows part.
    if (kills(key) && last_killed_ &&
        calculator_row == (count_ ? row_before_count_ : row_before_)) {
      return "a kill of nothing in a run of kills";
    }
    // Escape pressed alone then a key with no Alt binding: the calculator acts on the key,
    // readline drops it, or the first byte of a character of several bytes, and the rest may
    // show only later. Without a pause after the Escape the calculator may take the two as one
    // key or not, as they come within its wait or not. In a search, readline ends the search
    // at the Escape and takes the next key as typed: so does the calculator only once its wait
    // is over.
    if (after_escape_ && (!has_an_alt_binding(key) || (escape_ended_a_search_ && !paused_))) {
      return "Escape then a key without an Alt binding";
    }
    if (bash_row == calculator_row) return {};
    // A count of none or less for a character of several bytes: readline takes its first byte
    // with the count and its other bytes as characters of their own, and its drawing of the
    // line and the line it hands on part from the calculator's from there.
    if (wide_character_uncounted_ || uncounts_a_wide_character(key)) {
      return "a count of none or less for a wide character";
    }
    // readline keeps the mark at its place in bytes while the line changes before it, so
    // Ctrl-X Ctrl-X may put the cursor inside a character of several bytes, which later keys
    // break up; the calculator keeps the mark on a character. Telling where readline's mark
    // lands would take its every move followed in bytes, so any difference after Ctrl-X Ctrl-X
    // on a line with such a character is put down to it.
    if (mark_taken_among_wide_characters_ ||
        (key.name == "Ctrl-X Ctrl-X" && holds_beyond_ascii(line_of(row_before_)))) {
      return "the mark among wide characters";
    }
    if (key.family == Family::undo) {
      // Undo puts the cursor back where it stood before the change.
      if (line_of(bash_row) == calculator_line) return "the cursor after an undo";
      // What one undo takes out: a run of typing whole, and nothing joined to it, where
      // readline takes 20 characters, one character of several bytes, one overwritten, or a
      // character typed after moves. The calculator then comes back to a line it showed
      // before: one that never was is a fault, not this rule. readline may come back to one
      // never shown, as when the rest of a key read by Ctrl-] went in as characters at once.
      if (seen(calculator_line)) return "what one undo takes out";
    }
    const bool in_history = key.family == Family::history || in_a_search_ || seeking_;
    // Backspace in a search goes back to the line before it, or to what the shorter text
    // finds from the newest answer; readline keeps its failed search, or goes on from the
    // older match it had reached, for the rest of the search and the moves after it.
    if ((deletes_back(key) && in_a_search_) || (backspaced_in_a_search_ && in_history)) {
      return "Backspace in a search";
    }
    // Page Down on the newest answer goes on to the line being typed; readline stays.
    if (key.name == "Page Down" && recalled_ && calculator_line == typed_line_) {
      return "Page Down from the newest answer";
    }
    // The history holds the answers as they were entered; readline keeps an edit of one left
    // without Enter, and shows it when that answer comes back.
    if (answer_edited_ && in_history) return "an edited answer left";
    // Alt-P, Alt-N, Page Up and Page Down keep each answer and the line being typed in its
    // place; readline, from a recalled answer, may put the line being typed in that answer's
    // place or lose it, and Alt-P's Enter on an empty text with none sought before hides it.
    if (places_may_part_ && in_history) return "each answer and the line typed in its place";
    // After Enter on Alt-P's empty text with none sought before, readline's line being typed
    // is hidden behind an empty one and drawn after the colon, which a count's message takes
    // away: readline is in a state of its own for the rest of the line.
    if (sought_nothing_) return "each answer and the line typed in its place";
    return differs_as_readline_does(key, bash_row, calculator_row);
  }

  // Differences found by these random sequences that are neither rule nor fault of the
  // calculator's, or not yet mended: each kept apart by the narrowest test the rows allow, so
  // that the rest is compared. Named here until the calculator's choice is made.
  std::string_view differs_as_readline_does(const Key& key, const std::string& bash_row,
                                            const std::string& calculator_row) const {
    const std::string calculator_text = without_cursor(calculator_row);
    const bool wide = key.family == Family::character && key.bytes.size() > 1;
    // Ctrl-V then a character of several bytes while overwriting, or with a count of 0:
    // readline quotes its first byte alone, and types the others as characters of their own
    // (`3`, Insert, Ctrl-V, a euro sign: readline's line holds broken bytes), for the rest of
    // the line.
    if (quoted_wide_while_overwriting_ ||
        (wide && quoting_ && (overwriting_ || quoting_with_zero_))) {
      return "kept apart: a character of several bytes quoted byte by byte";
    }
    // Ctrl-X alone, as a key Ctrl-V or Ctrl-] read leaves its second byte, then a character
    // of several bytes: readline drops the first byte and types the others as characters
    // (Ctrl-V, Ctrl-X Ctrl-X, a Chinese character: readline's line holds broken bytes), the
    // calculator drops the character.
    if (ctrl_x_broke_a_character_ || (wide && ctrl_x_pending_)) {
      return "kept apart: Ctrl-X then a character of several bytes";
    }
    // readline places the cursor in a search's row by bytes where the line holds characters of
    // several bytes (`é`, Ctrl-R: readline's cursor stands before the é); the calculator by
    // columns.
    if (shows_a_search(calculator_text) && without_cursor(bash_row) == calculator_text &&
        holds_beyond_ascii(calculator_text)) {
      return "kept apart: readline's cursor in a search over wider characters";
    }
    // A quoted Tab drawn after a count's message: readline reaches the tab stop counted from
    // the row's start, the calculator counts from the line's (`1`, Ctrl-V, Tab, Alt-2: the
    // calculator draws one column more).
    if (tab_quoted_ && (calculator_text.starts_with("(arg: ") || shows_a_search(calculator_text))) {
      return "kept apart: a quoted Tab after a message";
    }
    // A search whose text is found nowhere, ended by a key that acts: readline acts from the
    // line's start (`12`, Ctrl-R, `9`, Ctrl-F: readline shows 1|2), the calculator from
    // where the cursor stood.
    if (search_failed_ && in_a_search_ && !shows_a_search(calculator_text)) {
      return "kept apart: a key after a failed search";
    }
    // A count typed before Ctrl-R or Ctrl-S: readline keeps it for the key that ends the
    // search (`12`, Alt-3, Ctrl-R, Ctrl-B: readline moves three back), the calculator has used
    // it for the search.
    if (count_outlived_a_search_ || (counted_search_ && in_a_search_)) {
      return "kept apart: a count kept through a search";
    }
    // Keys in a search that readline takes otherwise: Ctrl-Space and Ctrl-W leave readline
    // searching, and so does Ctrl-Y (`3`, Ctrl-R, Ctrl-W: readline still shows the search),
    // where the calculator ends the search and sets the mark, kills or yanks.
    if (in_a_search_ &&
        (key.name == "Ctrl-Space" || key.name == "Ctrl-W" || key.name == "Ctrl-Y")) {
      return "kept apart: a key readline takes otherwise in a search";
    }
    // Alt-R after Alt-P or Alt-N sought a text on this line: readline gives back the text
    // sought (answers 23 and 31, then Alt-P, `2`, Enter, Alt-R: readline shows 2), the
    // calculator an empty line, where its manual says the answer as entered.
    if (sought_on_this_line_ && (key.name == "Alt-R" || key.name == "Alt-Ctrl-R")) {
      return "kept apart: Alt-R after Alt-P or Alt-N";
    }
    // A quoted Tab is a space to readline's Ctrl-W and Alt-\ (` `, Ctrl-V, Tab, Ctrl-W:
    // readline takes out both), not to the calculator's.
    if (tab_taken_as_a_space_ || (tab_quoted_ && (key.name == "Ctrl-W" || key.name == "Alt-\\"))) {
      return "kept apart: a quoted Tab as a space";
    }
    // Overwriting with a count: readline's delete of each character overwritten, with a count
    // typed, is a kill, onto the kill ring (`1`, Home, Insert, Alt-2, `x`, Ctrl-Y: readline
    // puts back the 1), where the calculator kills nothing.
    if (overwrote_with_a_count_ && key.family == Family::yank) {
      return "kept apart: a kill of what a count overwrites";
    }
    // Alt-. or Alt-_ after a search that came right after one: readline goes on to the word
    // before, in the place of the one put in (answers 23 and 212, then Alt-., Ctrl-R, Alt-.:
    // readline shows 23), the calculator puts in the last word again (212212).
    if (searched_after_a_last_word_ && (key.name == "Alt-." || key.name == "Alt-_")) {
      return "kept apart: Alt-. after a search after Alt-.";
    }
    // The mark set on a recalled answer stays where it was in readline when the history is
    // left for another line (answers, then `2`, Up, End, Ctrl-Space, Down, Ctrl-X Ctrl-X:
    // readline goes to 2|), where the calculator's line has its own mark at its start. Which
    // keys moved readline's mark is not followed: any Ctrl-X Ctrl-X after leaving a recalled
    // answer is kept apart.
    if (key.name == "Ctrl-X Ctrl-X" && left_a_recalled_answer_) {
      return "kept apart: the mark kept from an answer left";
    }
    return {};
  }

  // After `key` acted and the comparison goes on, with the row the calculator shows then.
  void acted(const Key& key, const std::string& calculator_row) {
    // A key quoted, or read as the character to search for, is a character here.
    const bool wide = key.family == Family::character && key.bytes.size() > 1;
    if (wide && ctrl_x_pending_) ctrl_x_broke_a_character_ = true;
    if (overwriting_ && count_ && key.family == Family::character) overwrote_with_a_count_ = true;
    ctrl_x_pending_ = false;
    if (keys_read_as_typed_ > 0) {
      --keys_read_as_typed_;
      if (key.name == "Tab") tab_quoted_ = true;
      if (wide && quoting_ && (overwriting_ || quoting_with_zero_)) {
        quoted_wide_while_overwriting_ = true;
      }
      // Of a key of Ctrl-X and another, the first byte is read, the second is Ctrl-X alone.
      ctrl_x_pending_ = key.bytes.size() == 2 && key.bytes[0] == '\x18';
      if (recalled_ && line_of(calculator_row) != line_of(row_before_)) answer_edited_ = true;
      remember(line_of(calculator_row));
      count_.reset();
      last_killed_ = false;
      // The rest of a key read by Ctrl-] may go in as keys of their own: Ctrl-R among them.
      in_a_search_ = shows_a_search(calculator_row);
      search_failed_ = in_a_search_ && calculator_row.starts_with("(failed");
      row_before_ = calculator_row;
      return;
    }
    // Ctrl-V quotes the key after it, and with a negative count as many keys as it says.
    quoting_ = key.family == Family::quote;
    quoting_with_zero_ = quoting_ && count_ == 0;
    if (quoting_) keys_read_as_typed_ = count_ && *count_ < 0 ? -*count_ : 1;
    if (key.name == "Ctrl-]" || key.name == "Alt-Ctrl-]") keys_read_as_typed_ = 1;
    // Insert overwrites, and with a count overwrites when it is positive, inserts when not.
    if (key.family == Family::overwrite) overwriting_ = count_ ? *count_ > 0 : !overwriting_;
    const std::string line_before = line_of(row_before_);
    const std::string line = line_of(calculator_row);
    if (deletes_back(key) && in_a_search_) backspaced_in_a_search_ = true;
    if (uncounts_a_wide_character(key)) wide_character_uncounted_ = true;
    if (key.name == "Ctrl-X Ctrl-X" && holds_beyond_ascii(line_before)) {
      mark_taken_among_wide_characters_ = true;
    }
    if (key.name == "Tab") tab_quoted_ = true;
    // readline may draw what its Ctrl-W and Alt-\ took out only at a later key.
    if (tab_quoted_ && (key.name == "Ctrl-W" || key.name == "Alt-\\")) tab_taken_as_a_space_ = true;
    if (key.name == "Ctrl-R" || key.name == "Ctrl-S") {
      if (!in_a_search_) counted_search_ = count_.has_value();
      if (!in_a_search_ && last_put_in_a_word_) searched_after_a_last_word_ = true;
    }
    if (!in_a_search_) last_put_in_a_word_ = key.name == "Alt-." || key.name == "Alt-_";
    const bool was_seeking = seeking_;
    follow_seeking(key);
    if (key.family == Family::history || was_seeking || in_a_search_) {
      if (history_held_) {
        if (!recalled_) typed_line_ = line_before;
        const bool seeks = key.name == "Alt-P" || key.name == "Alt-N" || key.name == "Page Up" ||
                           key.name == "Page Down";
        if (recalled_ && seeks) places_may_part_ = true;
        if (recalled_) left_a_recalled_answer_ = true;
        recalled_ = true;
      }
    } else if (recalled_ && line != line_before) {
      answer_edited_ = true;
    }
    if (key.family == Family::escape) {
      after_escape_ = true;
      escape_ended_a_search_ = in_a_search_;
      paused_ = false;
    } else if (key.family == Family::pause) {
      paused_ = true;
    } else {
      after_escape_ = false;
    }
    in_a_search_ = shows_a_search(calculator_row);
    search_failed_ = in_a_search_ && calculator_row.starts_with("(failed");
    // The key that ended it, with readline's count, may read more keys: Ctrl-V quotes as many.
    if (!in_a_search_ && counted_search_) count_outlived_a_search_ = true;
    if (!in_a_search_) counted_search_ = false;
    remember(line);
    follow_count(key);
    row_before_ = calculator_row;
  }

  // After Enter: the line handed on, now an answer in the history, and the row of the next.
  void entered(const std::string& line, const std::string& calculator_row) {
    if (line.find_first_not_of(' ') != std::string::npos) history_held_ = true;
    remember(line);
    recalled_ = false;
    typed_line_.clear();
    in_a_search_ = false;
    backspaced_in_a_search_ = false;
    seeking_ = false;
    wide_character_uncounted_ = false;
    mark_taken_among_wide_characters_ = false;
    sought_nothing_ = false;
    sought_on_this_line_ = false;
    tab_quoted_ = false;
    tab_taken_as_a_space_ = false;
    quoting_ = false;
    overwriting_ = false;
    quoted_wide_while_overwriting_ = false;
    ctrl_x_pending_ = false;
    ctrl_x_broke_a_character_ = false;
    search_failed_ = false;
    counted_search_ = false;
    count_outlived_a_search_ = false;
    last_put_in_a_word_ = false;
    searched_after_a_last_word_ = false;
    left_a_recalled_answer_ = false;
    after_escape_ = false;
    last_killed_ = false;
    keys_read_as_typed_ = 0;
    count_.reset();
    row_before_ = calculator_row;
  }

  // After Alt-P's Enter on an empty text with none sought before, readline's line may be
  // empty behind the one shown, where Ctrl-D ends its input.
  bool readline_line_may_be_empty() const { return sought_nothing_; }

  // Whether the line's differences at Enter are one of the rules', whose rows parted before.
  std::string_view explains_the_line_handed_on() const {
    if (wide_character_uncounted_) return "a count of none or less for a wide character";
    if (mark_taken_among_wide_characters_) return "the mark among wide characters";
    if (sought_nothing_) return "each answer and the line typed in its place";
    if (quoted_wide_while_overwriting_)
      return "kept apart: a character of several bytes quoted byte by byte";
    if (ctrl_x_broke_a_character_) return "kept apart: Ctrl-X then a character of several bytes";
    return {};
  }

  void begin(const std::string& calculator_row) {
    row_before_ = calculator_row;
    remember(line_of(calculator_row));
  }

 private:
  bool uncounts_a_wide_character(const Key& key) const {
    return key.family == Family::character && key.bytes.size() > 1 && count_ && *count_ <= 0;
  }
  static bool deletes_back(const Key& key) {
    return key.name == "Backspace" || key.name == "Ctrl-H";
  }
  bool kills(const Key& key) const {
    return key.family == Family::kill ||
           (count_ && key.family == Family::deletion && key.name != "Alt-\\");
  }
  bool seen(const std::string& line) const {
    for (const std::string& shown : seen_) {
      if (shown == line) return true;
    }
    return false;
  }
  void remember(const std::string& line) {
    if (!seen(line)) seen_.push_back(line);
  }

  // Alt-P and Alt-N read a text after a colon, which Enter seeks.
  void follow_seeking(const Key& key) {
    if (!seeking_) {
      if (key.name == "Alt-P" || key.name == "Alt-N") {
        seeking_ = true;
        seek_text_.clear();
      }
      return;
    }
    if (key.family == Family::character) {
      seek_text_ += key.bytes;
      return;
    }
    if (key.name == "Enter to seek") {
      if (seek_text_.empty() && !sought_) {
        places_may_part_ = true;
        sought_nothing_ = true;
      }
      if (!seek_text_.empty()) {
        sought_ = true;
        sought_on_this_line_ = true;
      }
    } else if (deletes_back(key) && !seek_text_.empty()) {
      do {
        seek_text_.pop_back();
      } while (!seek_text_.empty() &&
               (static_cast<unsigned char>(seek_text_.back()) & 0xC0) == 0x80);
      return;
    }
    seeking_ = false;
  }

  // A count: Alt and digits, or Alt and a minus; a digit typed, or after Escape, goes on with
  // one. The key after it acts with it. Alt and a minus after a digit of the count is no part
  // of it: it types a minus that many times, as a key after the count.
  void follow_count(const Key& key) {
    const bool minus = key.family == Family::count && key.bytes.back() == '-';
    if ((key.family == Family::count && !(minus && count_ && !minus_alone_)) ||
        (count_ && is_digit_key(key))) {
      if (!count_) row_before_count_ = row_before_;
      if (minus) {
        if (!count_) {
          count_ = -1;
          minus_alone_ = true;
          minus_typed_ = true;
        }
        return;
      }
      const char last = key.bytes.back();
      const int digit = last - '0';
      if (!count_) {
        count_ = digit;
      } else if (minus_alone_) {
        count_ = -digit;
      } else if (*count_ > 100000 || *count_ < -100000) {
        count_.reset();  // beyond a million both give the count up
        minus_typed_ = false;
      } else {
        count_ = *count_ * 10 + (*count_ < 0 ? -digit : digit);
      }
      minus_alone_ = false;
      return;
    }
    if (count_ && (key.family == Family::escape || key.family == Family::pause)) return;
    last_killed_ = kills(key);
    count_.reset();
    minus_alone_ = false;
    minus_typed_ = false;
  }

  std::vector<std::string> seen_;  // the lines shown so far, and the answers entered
  int keys_read_as_typed_ = 0;     // keys to come that Ctrl-V or Ctrl-] read as typed
  std::string row_before_;         // the calculator's row before the key, cursor marked
  std::optional<int> count_;       // typed for the key to come
  bool minus_alone_ = false;
  bool minus_typed_ = false;  // the count began with a minus
  std::string row_before_count_;
  bool last_killed_ = false;      // the last key that acted was a kill
  bool history_held_ = false;     // an answer is in the history
  bool recalled_ = false;         // a key has moved in the history since the last Enter
  std::string typed_line_;        // the line being typed when the history was first moved in
  bool answer_edited_ = false;    // a recalled answer changed; kept past Enter, as readline does
  bool places_may_part_ = false;  // kept past Enter too, as readline's history changed
  bool in_a_search_ = false;      // the row shows an incremental search
  bool backspaced_in_a_search_ = false;
  bool seeking_ = false;  // Alt-P or Alt-N reads its text
  std::string seek_text_;
  bool sought_ = false;  // Alt-P or Alt-N has sought a text
  bool wide_character_uncounted_ = false;
  bool mark_taken_among_wide_characters_ = false;
  bool sought_nothing_ = false;  // Alt-P's Enter on an empty text, none sought before
  bool sought_on_this_line_ = false;
  bool tab_taken_as_a_space_ = false;
  bool quoting_ = false;  // the keys read as typed are Ctrl-V's
  bool quoting_with_zero_ = false;
  bool overwriting_ = false;
  bool quoted_wide_while_overwriting_ = false;
  bool ctrl_x_pending_ = false;          // Ctrl-X alone was typed, as the second byte of a key read
  bool overwrote_with_a_count_ = false;  // kept past Enter, as readline's kill ring is
  bool ctrl_x_broke_a_character_ = false;
  bool tab_quoted_ = false;
  bool search_failed_ = false;   // the row shows a failed search
  bool counted_search_ = false;  // the search was begun with a count
  bool count_outlived_a_search_ = false;
  bool last_put_in_a_word_ = false;  // the last key, outside a search, was Alt-. or Alt-_
  bool searched_after_a_last_word_ = false;
  bool left_a_recalled_answer_ = false;  // a history key moved on from a recalled answer
  bool after_escape_ = false;
  bool escape_ended_a_search_ = false;
  bool paused_ = false;
};

// Types `sequence` into both, comparing after every key, and the line handed on at each Enter.
// When `own_rules_apart` holds, as for random sequences, the comparison stops where one of the
// calculator's own rules begins to matter and the two may rightly part.
// `answers`, entered before, are lines an undo may come back to.
Typing type_and_compare(SideBySide& both, const std::vector<Key>& sequence, bool own_rules_apart,
                        const std::vector<Key>& answers = {}) {
  Typing typing;
  OwnRulesWatch watch;
  std::string answer;
  for (const Key& key : answers) {
    if (key.family == Family::enter) {
      watch.entered(answer, both.calculator().row_with_cursor());
      answer.clear();
    } else {
      answer += key.bytes;
    }
  }
  watch.begin(both.calculator().row_with_cursor());
  bool quoted = false;  // the line holds a key typed after Ctrl-V
  std::string shown;
  auto differs = [&](std::string_view what, std::string_view bash_text,
                     std::string_view calculator_text) {
    typing.difference = std::string(what) + "\n  bash:           " + std::string(bash_text) +
                        "\n  the calculator: " + std::string(calculator_text) +
                        "\n  keys: " + shown;
  };
  auto stops = [&](std::string_view rule) {
    if (!own_rules_apart || rule.empty()) return false;
    typing.stopped_by = rule;
    return true;
  };
  for (const Key& key : sequence) {
    // Ctrl-D on an empty line ends the input, in both, and so in a search that shows an empty
    // line; random sequences leave it out there, and after Alt-P's colon with nothing after
    // it, where it ends readline's input too.
    if (key.name == "Ctrl-D" &&
        (line_of(both.calculator().row()).empty() || both.calculator().row() == ":" ||
         watch.readline_line_may_be_empty())) {
      continue;
    }
    shown += (shown.empty() ? "" : ", ") + name_of(key);
    if (stops(watch.before(key))) return typing;
    if (key.family == Family::quote) quoted = true;
    const int line_row = both.calculator().screen().cursor_row();
    const int bash_line_row = both.bash().screen().cursor_row();
    const std::string bash_row_before = both.bash().row();
    if (!both.type_to_both(key)) {
      typing.difference = both.failure() + "\n  keys: " + shown;
      return typing;
    }
    if (key.family == Family::enter) {
      // The calculator leaves the line it hands on whole on its row; bash's loop shows it in
      // brackets, without the blanks at its end, which the calculator's row cannot show.
      const screen::Screen& bash_screen = both.bash().screen();
      std::string bash_line = bash_screen.row(std::max(bash_screen.cursor_row() - 2, 0));
      // A line with a control character quoted into it is shown by the terminal acting on that
      // character: readline's own drawing of it before Enter is compared instead.
      // In a search, or after a count's message, the line is the one the row shows after them.
      if (quoted) bash_line = "<" + line_of(bash_row_before) + ">";
      // Its loop shows the line on the row after it, and asks again on the next: where its
      // cursor has not gone so far, readline took the Enter into the line.
      if (bash_screen.cursor_row() < bash_line_row + 2) bash_line = "(no line ended)";
      if (bash_line.ends_with('>')) {
        bash_line.pop_back();
        bash_line = bash_line.substr(0, bash_line.find_last_not_of(' ') + 1) + ">";
      }
      const std::string line = both.calculator().screen().row(line_row);
      const std::string calculator_line =
          both.calculator().screen().cursor_row() > line_row ? "<" + line + ">" : "(no line ended)";
      if (bash_line != calculator_line) {
        if (stops(watch.explains_the_line_handed_on())) return typing;
        differs("the line handed on", bash_line, calculator_line);
      }
      if (&key == &sequence.back() || !typing.difference.empty()) return typing;
      if (!both.back_at_a_number()) {
        typing.difference = both.failure() + "\n  keys: " + shown;
        return typing;
      }
      watch.entered(line, both.calculator().row_with_cursor());
      quoted = false;
      continue;
    }
    // A line near the row's end is compared no further: readline wraps it, the calculator
    // scrolls it. A key that adds many columns at once can take it past the end: readline's
    // cursor is then on a row after the line's, where only a clearing of the screen puts it
    // higher.
    if (columns_of(both.calculator().row()) > longest_compared_line ||
        columns_of(both.bash().row()) > longest_compared_line ||
        both.bash().screen().cursor_row() > bash_line_row) {
      typing.reached_the_row_end = true;
      return typing;
    }
    std::string bash_row = as_calculator_quotes(both.bash().row_with_cursor());
    std::string calculator_row = both.calculator().row_with_cursor();
    // Rows that differ are read again for a while before they count: in a loaded suite, bash's
    // row sometimes still showed a state on the way to its answer (Ctrl-R, 2, Ctrl-S, Ctrl-S,
    // Ctrl-R showed 2|3, once 23|, where every other run shows 1|2), though it seemed to wait
    // for the next key; 200 ms was once not enough.
    // A difference an own rule explains in a random sequence stops it at once.
    const bool explained =
        own_rules_apart && !watch.explains(key, bash_row, calculator_row).empty();
    for (int look = 0; look < 100 && !explained && bash_row != calculator_row; ++look) {
      usleep(10000);
      if (!both.bash().wait_until_answered() || !both.calculator().wait_until_answered()) break;
      bash_row = as_calculator_quotes(both.bash().row_with_cursor());
      calculator_row = both.calculator().row_with_cursor();
    }
    if (stops(watch.explains(key, bash_row, calculator_row))) return typing;
    if (bash_row != calculator_row) {
      differs("after " + std::string(key.name), bash_row, calculator_row);
      return typing;
    }
    watch.acted(key, calculator_row);
  }
  return typing;
}

class AgainstReadline : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    bash_ = found_bash();
    if (bash_.empty()) return;
    inputrc_path_ = (std::filesystem::temp_directory_path() /
                     ("tarvo-calc-inputrc-" + std::to_string(getpid())))
                        .string();
    std::ofstream(inputrc_path_) << inputrc;
  }
  static void TearDownTestSuite() {
    if (!inputrc_path_.empty()) std::remove(inputrc_path_.c_str());
  }

  void SetUp() override {
    if (bash_.empty()) {
      GTEST_SKIP() << "bash is not installed here: these tests compare the editor with its "
                      "read -e";
    }
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
      GTEST_SKIP() << "no pseudo-terminal can be opened here (" << std::strerror(errno)
                   << "): these tests type through one";
    }
    close(terminal);
    if (!process_state(getpid())) {
      GTEST_SKIP() << "the kernel does not tell here when a program waits for a key (Linux's "
                      "/proc does), which these tests go by";
    }
  }

  static std::string bash_;
  static std::string inputrc_path_;
};

std::string AgainstReadline::bash_;
std::string AgainstReadline::inputrc_path_;

// A hand-picked sequence: answers entered first, unseen, then keys compared one by one; each
// entry is a key's name or characters typed one by one.
struct Picked {
  std::string name;
  std::vector<std::string_view> history;
  std::vector<std::string_view> keys;
};

void PrintTo(const Picked& picked, std::ostream* out) {
  *out << picked.name;
}

std::vector<Key> sequence_of(const std::vector<std::string_view>& words) {
  std::vector<Key> sequence;
  for (std::string_view word : words) {
    for (const Key& key : keys_of(word)) sequence.push_back(key);
  }
  return sequence;
}

class BesideReadlinePicked : public AgainstReadline, public testing::WithParamInterface<Picked> {};

TEST_P(BesideReadlinePicked, ActAsInReadline) {
  SideBySide both(bash_, inputrc_path_);
  ASSERT_TRUE(both.begin()) << both.failure();
  ASSERT_TRUE(both.enter_history(sequence_of(GetParam().history))) << both.failure();
  std::vector<Key> sequence = sequence_of(GetParam().keys);
  sequence.push_back(keys_of("Enter").front());
  const Typing typing = type_and_compare(both, sequence, false);
  EXPECT_EQ(typing.difference, "");
}

const std::vector<std::string_view> answers = {"345", "Enter", "12", "Enter", "4", "Enter"};

// Each of the rules where the calculator differs from readline on purpose is kept out
// (they have rows of their own, BesideReadlineOwnRules below): undo only after changes where both
// put the cursor in the same place and take out the same text, no Backspace in a search, no edited
// answer left for another, and no kill that deletes nothing inside a run of kills.
INSTANTIATE_TEST_SUITE_P(
    Moves, BesideReadlinePicked,
    testing::Values(
        Picked{"CharacterAtATime",
               {},
               {"123", "Left", "Left", "Right", "9", "Ctrl-B", "Ctrl-F", "Ctrl-B", "Ctrl-B",
                "Ctrl-B", "Ctrl-B", "Ctrl-B", "0", "End", "Right", "Ctrl-F", "4"}},
        Picked{"WordAtATime", {}, {"12.5e3  45 ",     "Ctrl-Left", "Ctrl-Left", "Ctrl-Right",
                                   "Alt-B",           "Alt-B",     "Alt-B",     "Alt-B",
                                   "Alt-F",           "Alt-F",     "Alt-F",     "Alt-F",
                                   "Alt-F",           "Home",      "Alt-F",     "rxvt Ctrl-Left",
                                   "rxvt Ctrl-Right", "Alt-Left",  "Alt-Right", "Alt-Right"}},
        Picked{"WordAtATimeOnXtermsAltArrows",
               {},
               {"1.5", "xterm Alt-Left", "2", "End", "xterm Alt-Left", "xterm Alt-Left", "Home",
                "xterm Alt-Right", "xterm Alt-Right", "9"}},
        Picked{"StartAndEnd", {}, {"123",  "Home",        "4",  "End",     "5", "Ctrl-A",
                                   "6",    "Ctrl-E",      "7",  "vt Home", "8", "keypad End",
                                   "9",    "keypad Home", "0",  "vt End",  ".", "Home",
                                   "Home", "End",         "End"}}));

INSTANTIATE_TEST_SUITE_P(
    Deletes, BesideReadlinePicked,
    testing::Values(Picked{"CharacterAtATime",
                           {},
                           {"12345", "Left", "Left", "Backspace", "Delete", "Ctrl-H", "Home",
                            "Ctrl-D", "Delete", "Backspace", "End", "Delete", "Ctrl-D", "Backspace",
                            "Backspace", "Backspace"}},
                    Picked{"WordAtATime",
                           {},
                           {"1.5e+3 22  7", "Home", "Alt-D", "Alt-D", "Right", "Alt-D", "End",
                            "Alt-Backspace", "Alt-Backspace", "Alt-Backspace"}},
                    Picked{"AWordsLastDigit", {}, {"5 291", "Alt-Backspace", "Ctrl-Y"}},
                    Picked{"CtrlDeleteAWordAfter",
                           {},
                           {"12 34", "Home", "Ctrl-Delete", "End", "Ctrl-Delete", "Home",
                            "Ctrl-Delete", "Ctrl-Y"}},
                    Picked{"BackToASpace",
                           {},
                           {"1 22  333 ", "Ctrl-W", "Ctrl-W", "Left", "Ctrl-W", "Ctrl-Y", "Ctrl-W",
                            "Ctrl-W"}},
                    Picked{"ToTheStartAndToTheEnd",
                           {},
                           {"123 456", "Left", "Left", "Left", "Ctrl-U", "Ctrl-Y", "Ctrl-K",
                            "Ctrl-Y", "Ctrl-Y", "Home", "Ctrl-K", "Ctrl-Y"}}));

// Letters and digits beyond ASCII are parts of words; other characters part them, a face, the
// euro sign, a half and a square as a space does. A combining accent goes with its letter.
constexpr std::string_view face = "\xf0\x9f\x98\x80";     // U+1F600
constexpr std::string_view euro = "\xe2\x82\xac";         // U+20AC
constexpr std::string_view half = "\xc2\xbd";             // U+00BD
constexpr std::string_view square = "\xc2\xb2";           // U+00B2
constexpr std::string_view e_acute = "\xc3\xa9";          // U+00E9
constexpr std::string_view combining_acute = "\xcc\x81";  // U+0301

INSTANTIATE_TEST_SUITE_P(
    WordsBeyondASCII, BesideReadlinePicked,
    testing::Values(Picked{"AFaceBetweenDigits", {}, {"1", face, "2", "Alt-Backspace"}},
                    Picked{"TheEuroSignBetweenDigits", {}, {"1", euro, "2", "Ctrl-Left", "9"}},
                    Picked{"AHalfAndASquare",
                           {},
                           {"1", half, "2", square, "3", "Alt-B", "Alt-B", "Alt-F", "Alt-Backspace",
                            "Home", "Alt-D", "Alt-D"}},
                    Picked{"AccentedLetters",
                           {},
                           {"2", e_acute, "3 4e", combining_acute, "5", "Ctrl-Left", "Ctrl-Left",
                            "Ctrl-Right", "Ctrl-Right", "Ctrl-Left", "Alt-Backspace", "End",
                            "Alt-Backspace"}}));

INSTANTIATE_TEST_SUITE_P(
    Yanks, BesideReadlinePicked,
    testing::Values(
        Picked{"ARunOfKillsBackIsOnePiece", {}, {"12 34 56", "Ctrl-W", "Alt-Backspace", "Ctrl-Y"}},
        Picked{"ARunOfKillsOnIsOnePiece", {}, {"12 34 56", "Home", "Alt-D", "Alt-D", "Ctrl-Y"}},
        Picked{"ARunBothWays", {}, {"12 34 56", "Alt-B", "Ctrl-K", "Ctrl-W", "Ctrl-U", "Ctrl-Y"}},
        Picked{"AMoveEndsARun", {}, {"12 34", "Ctrl-W", "Left", "Ctrl-W", "Ctrl-Y", "Ctrl-Y"}},
        Picked{"AYankEndsARun", {}, {"12 34", "Ctrl-W", "Ctrl-Y", "Ctrl-W", "Ctrl-Y"}},
        Picked{"NothingKilledYet", {}, {"1", "Ctrl-Y", "Home", "Ctrl-Y"}},
        // Ctrl-G and a key bound to nothing leave a run of kills going, as readline's abort
        // does, but a yank no longer just before.
        Picked{"AKeyBoundToNothingInARun", {}, {"1 2", "Ctrl-W", "Alt-J", "Ctrl-W", "Ctrl-Y"}},
        Picked{"ControlGInARun", {}, {"1 2", "Ctrl-W", "Ctrl-G", "Ctrl-W", "Ctrl-Y"}},
        Picked{"AltYAfterAKeyBoundToNothing",
               {},
               {"1", "Ctrl-W", "2", "Ctrl-W", "Ctrl-Y", "Alt-J", "Alt-Y"}},
        Picked{
            "AltYAfterControlG", {}, {"1", "Ctrl-W", "2", "Ctrl-W", "Ctrl-Y", "Ctrl-G", "Alt-Y"}},
        // A kill that deletes nothing leaves what Ctrl-Y puts back as it was.
        Picked{
            "ControlWDeletingNothing", {}, {"12 34", "Ctrl-W", "Home", "Ctrl-W", "End", "Ctrl-Y"}},
        Picked{
            "ControlUDeletingNothing", {}, {"12 34", "Ctrl-W", "Home", "Ctrl-U", "End", "Ctrl-Y"}},
        Picked{"AltBackspaceDeletingNothing",
               {},
               {"12 34", "Ctrl-W", "Home", "Alt-Backspace", "End", "Ctrl-Y"}},
        Picked{"ControlKDeletingNothing", {}, {"12 34", "Ctrl-W", "End", "Ctrl-K", "Ctrl-Y"}},
        Picked{"AltDDeletingNothing", {}, {"12 34", "Ctrl-W", "End", "Alt-D", "Ctrl-Y"}}));

// The kill ring: Alt-Y right after Ctrl-Y puts back the piece before, round the ring of ten,
// and Ctrl-Y then puts back that piece; each kill puts its text on the ring.
const std::vector<std::string_view> eleven_kills_then_ten_alt_y = {
    "1",      "Ctrl-W", "2",      "Ctrl-W", "3",      "Ctrl-W", "4",      "Ctrl-W", "5",
    "Ctrl-W", "6",      "Ctrl-W", "7",      "Ctrl-W", "8",      "Ctrl-W", "9",      "Ctrl-W",
    "a",      "Ctrl-W", "b",      "Ctrl-W", "Ctrl-Y", "Alt-Y",  "Alt-Y",  "Alt-Y",  "Alt-Y",
    "Alt-Y",  "Alt-Y",  "Alt-Y",  "Alt-Y",  "Alt-Y",  "Alt-Y"};

INSTANTIATE_TEST_SUITE_P(
    KillRing, BesideReadlinePicked,
    testing::Values(
        Picked{"AltYRoundTheRing",
               {},
               {"1", "Ctrl-W", "2", "Ctrl-W", "3", "Ctrl-W", "Ctrl-Y", "Alt-Y", "Alt-Y", "Alt-Y",
                "Alt-Y"}},
        Picked{"ControlYAfterAltY",
               {},
               {"1", "Ctrl-W", "2", "Ctrl-W", "Ctrl-Y", "Alt-Y", " ", "Ctrl-Y", "Alt-Y", "3",
                "Ctrl-W", " ", "Ctrl-Y"}},
        Picked{"AltYWithoutAYank",
               {},
               {"1", "Ctrl-W", "2", "Ctrl-W", "4", "Alt-Y", "Ctrl-Y", "Left", "Alt-Y", "Alt-Y"}},
        Picked{"AltYWithNothingKilled", {}, {"1", "Alt-Y", "Ctrl-Y", "Alt-Y"}},
        Picked{"EachKillOnTheRing",
               {},
               {"11 22 33 44 55", "Ctrl-W", "Left", "Alt-Backspace", "Home", "Alt-D", "End",
                "Ctrl-X Backspace", "Ctrl-Y", "Alt-Y", "Alt-Y", "Alt-Y", "Alt-Y", "Alt-Y"}},
        Picked{"OtherKillsOnTheRing",
               {},
               {"11 22 33", "Ctrl-K", "Home", "Ctrl-Delete", "Right", "Ctrl-U", "Right", "Ctrl-K",
                "Ctrl-Y", "Alt-Y", "Alt-Y", "Alt-Y", "Alt-Y"}},
        Picked{"ARingOfTen", {}, eleven_kills_then_ten_alt_y},
        // Alt-Y is two changes, as in readline: one undo takes out what it put back, the next
        // puts back what it replaced.
        Picked{"UndoAfterAltY",
               {},
               {"1", "Ctrl-W", "2", "Ctrl-W", "Ctrl-Y", "Alt-Y", "Ctrl-_", "Ctrl-_"}}));

// Words swapped and their case changed, spaces deleted, and a kill back to the line's start.
constexpr std::string_view sharp_s = "\xc3\x9f";      // U+00DF
constexpr std::string_view dotless_i = "\xc4\xb1";    // U+0131
constexpr std::string_view turned_a = "\xc9\x90";     // U+0250, whose capital has three bytes
constexpr std::string_view y_diaeresis = "\xc3\xbf";  // U+00FF

INSTANTIATE_TEST_SUITE_P(
    WordsAndSpaces, BesideReadlinePicked,
    testing::Values(
        Picked{"SwapsWords", {}, {"12 34", "Alt-T", "5", "Alt-T"}},
        Picked{"SwapsWordsInside",
               {},
               {"12 34 56", "Left", "Left", "Left", "Alt-T", "Home", "Right", "Alt-T"}},
        Picked{"SwapsWordsWithSpacesAfter", {}, {"12 34  ", "Alt-T", "9"}},
        Picked{"SwapsNoWordAtTheStart", {}, {" 12 34", "Home", "Alt-T", "9"}},
        Picked{"SwapsNothingWithOneWord", {}, {"1.5", "Home", "Alt-T", "End", "Alt-T", "9"}},
        Picked{"UpcasesAWord", {}, {"1e5", "Home", "Alt-U", "9"}},
        Picked{"CasesOfWords",
               {},
               {"abc dEF gh.ij", "Home", "Alt-U", "Alt-L", "Home", "Alt-C", "Alt-C", "Alt-C",
                "Alt-C", "Home", "Right", "Alt-U", "Alt-U"}},
        Picked{"CapitalizesWithADigitFirst", {}, {"1ab 2CD", "Home", "Alt-C", "Alt-C"}},
        Picked{"CasesBeyondASCII", {}, {e_acute,  "a ",    sharp_s,     "x ",   dotless_i, "y ",
                                        turned_a, " ",     y_diaeresis, "Home", "Alt-U",   "Alt-U",
                                        "Alt-U",  "Alt-U", "Alt-U",     "9",    "Home",    "Alt-L",
                                        "Alt-L",  "Alt-C", "Alt-C",     "Alt-C"}},
        Picked{"CapitalizesALetterWithAMark", {}, {"e", combining_acute, "x", "Home", "Alt-C"}},
        Picked{"CasesNothingAtTheEnd", {}, {"ab ", "Alt-U", "Alt-C", "9"}},
        Picked{"DeletesSpacesAround",
               {},
               {"1     2", "Left", "Alt-\\", "3", "End", "  ", "Alt-\\", "Home", "Alt-\\"}},
        Picked{
            "KillsBackToTheStart",
            {},
            {"12 34", "Left", "Ctrl-X Backspace", "Ctrl-Y", "Home", "Ctrl-X Backspace", "Ctrl-Y"}},
        // Undo where readline puts the cursor where the calculator does: after the words swapped
        // at the end, the spaces deleted and the kill back to the start.
        Picked{"UndoesSwappedWords", {}, {"12 34", "Alt-T", "Ctrl-_", "9"}},
        Picked{"UndoesDeletedSpaces", {}, {"1     2", "Left", "Alt-\\", "Ctrl-_", "9"}},
        Picked{
            "UndoesAKillBackToTheStart", {}, {"12 34", "Left", "Ctrl-X Backspace", "Ctrl-_", "9"}},
        Picked{"EscapeThenAKeyIsAltAgain",
               {},
               {"ab cd  ef", "Escape", "t", "Home", "Escape", "u", "Escape", "c", "Escape", "l",
                "Escape", "\\", "End", "Ctrl-W", "Left", "Ctrl-W", "Ctrl-Y", "Escape", "y"}}));

INSTANTIATE_TEST_SUITE_P(
    Others, BesideReadlinePicked,
    testing::Values(
        // Ctrl-X then a key it begins no binding with: both do nothing, a sequence's Escape
        // taken with Ctrl-X. Ctrl-X alone is typed here as the first byte of Ctrl-X Ctrl-X,
        // quoted by Ctrl-V.
        Picked{"CtrlXThenAnUnboundKey",
               {},
               {"1", "Ctrl-V", "Ctrl-X Ctrl-X", "2", "3", "Ctrl-V", "Ctrl-X Ctrl-X", "Left", "4",
                "Ctrl-V", "Ctrl-X Ctrl-X", "Ctrl-B", "5"}},
        Picked{"SwapsAtTheEnd", {}, {"12", "Ctrl-T", "Ctrl-T", "3", "Ctrl-T"}},
        Picked{"SwapsInside", {}, {"123", "Home", "Ctrl-T", "Right", "Ctrl-T", "Ctrl-T"}},
        Picked{"SwapsNothingAlone", {}, {"1", "Ctrl-T", "Home", "Ctrl-T"}},
        // Escape then a key with an Alt binding is that Alt key, however soon it comes: the
        // calculator's wait for the rest of a key, which the test does not wait out, does not
        // matter. Another key after Escape is readline's numeric argument, and not compared.
        Picked{"EscapeThenAKeyIsAlt",
               {},
               {"12 34 5", "Escape", "b", "Escape", "b", "Escape", "f", "Escape", "Backspace",
                "Escape", "d", "Ctrl-Y"}},
        Picked{"ClearsTheScreen", {}, {"12 34", "Left", "Ctrl-L", "5", "Ctrl-L"}},
        Picked{"ClearsTheDisplay",
               {},
               {"12 34", "Left", "Alt-Ctrl-L", "5", "Alt-2", "Alt-Ctrl-L", "6"}},
        // A mark that combines with the character before it, typed first on a line.
        Picked{"ACombiningMarkFirst", {}, {combining_acute, "1", "Home", "2"}},
        // Undo only where readline puts the cursor where the calculator does and takes out
        // the same: after typing at the end, after deletes back from the end, and a character
        // typed after a move.
        Picked{"UndoesTyping", {}, {"12 3", "Ctrl-_", "45", "Ctrl-_"}},
        Picked{"UndoesDeletesBack",
               {},
               {"12 34", "Backspace", "Backspace", "Ctrl-_", "Ctrl-_", "Ctrl-W", "Ctrl-_", "Ctrl-U",
                "Ctrl-X Ctrl-U"}},
        Picked{"UndoesACharacterTypedInside", {}, {"125", "Left", "0", "Ctrl-X Ctrl-U"}}));

// A key's bytes parted by pauses, as a slow link parts them, act as the key: readline waits for
// the rest of a sequence begun, and after Escape for the next key, however long they take.
// Alt with a capital letter is Alt with the small one.
INSTANTIATE_TEST_SUITE_P(
    SplitKeys, BesideReadlinePicked,
    testing::Values(
        Picked{"LeftSplitAfterEscape", {}, {"12 34", "Escape", "pause", "[D", "5"}},
        Picked{"LeftSplitAfterEachByte", {}, {"12 34", "Escape", "pause", "[", "pause", "D", "5"}},
        Picked{"DeleteSplitAfterEachByte",
               {},
               {"12 34", "Home", "Escape", "pause", "[", "pause", "3", "pause", "~", "5"}},
        Picked{"CtrlLeftSplitAfterEachByte",
               {},
               {"12 34", "Escape", "pause", "[", "pause", "1", "pause", ";", "pause", "5", "pause",
                "D", "9"}},
        Picked{"KeypadHomeSplitAfterEachByte",
               {},
               {"12 34", "Escape", "pause", "O", "pause", "H", "9"}},
        Picked{"AltShiftLetters",
               {},
               {"12 34 56", "Alt-Shift-B", "Alt-Shift-B", "Alt-Shift-F", "Home", "Alt-Shift-D",
                "Ctrl-Y"}},
        Picked{"EscapeAPauseThenACapitalLetter",
               {},
               {"12 34 56", "Escape", "pause", "B", "Escape", "pause", "D"}}));

INSTANTIATE_TEST_SUITE_P(
    History, BesideReadlinePicked,
    testing::Values(
        Picked{"UpAndDown", answers, {"Up", "Up", "Up", "Up", "Down", "Down", "Down", "Down"}},
        Picked{"ControlPAndN", answers, {"Ctrl-P", "Ctrl-P", "Ctrl-N", "Ctrl-P"}},
        Picked{"TypedTextComesBack", answers, {"9 9", "Left", "Up", "Up", "Down", "Down"}},
        Picked{"ARecalledAnswerEdited", answers, {"Up", "Up", "Backspace", "7", "Home", "8"}},
        Picked{"SearchesBack", answers, {"Ctrl-R", "4", "Ctrl-R"}},
        Picked{"SearchesTwoCharacters", answers, {"Ctrl-R", "3", "4"}},
        Picked{"SearchFound", answers, {"Ctrl-R", "1"}},
        Picked{"SearchTakenToEdit", answers, {"Ctrl-R", "3", "Right", "9"}},
        Picked{"SearchTakenToItsStart", answers, {"Ctrl-R", "3", "Ctrl-A", "9"}},
        Picked{"SearchCancelled", answers, {"7", "Ctrl-R", "3", "Ctrl-G"}},
        Picked{"SearchFailed", answers, {"Ctrl-R", "9", "Ctrl-G"}},
        Picked{"SearchFailsOnOlder", answers, {"Ctrl-R", "1", "Ctrl-R", "Ctrl-R"}},
        Picked{"SearchAgainReusesTheLast",
               {"345", "Enter", "Ctrl-R", "4", "Enter"},
               {"Ctrl-R", "Ctrl-R"}},
        // An older answer the same as the match shown is passed over.
        Picked{"SearchAgainPassesTheSameAnswer",
               {"4", "Enter", "5", "Enter", "4", "Enter"},
               {"Ctrl-R", "4", "Ctrl-R"}}));

INSTANTIATE_TEST_SUITE_P(
    Mark, BesideReadlinePicked,
    testing::Values(
        Picked{"StartsAtTheStart", {}, {"123", "Ctrl-X Ctrl-X", "9", "Ctrl-X Ctrl-X", "8"}},
        Picked{"SetAndSwapped",
               {},
               {"12345", "Left", "Left", "Ctrl-Space", "Home", "Ctrl-X Ctrl-X", "9", "Alt-Space",
                "End", "Ctrl-X Ctrl-X", "8"}},
        Picked{"StaysInTheLine",
               {},
               {"12345", "Ctrl-Space", "Backspace", "Backspace", "Home", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AKillMovesIt",
               {},
               {"12 34 56", "Ctrl-Space", "Home", "Alt-D", "End", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AKillOfNothingMovesIt",
               {},
               {"12 34", "Home", "Ctrl-Space", "End", "Alt-D", "Home", "Ctrl-X Ctrl-X", "9"}},
        Picked{
            "AYankMarksItsStart", {}, {"12 34", "Ctrl-W", "Home", "Ctrl-Y", "Ctrl-X Ctrl-X", "9"}},
        Picked{"ASwapAtTheEnd", {}, {"12", "Ctrl-Space", "Ctrl-T", "Home", "Ctrl-X Ctrl-X", "9"}},
        Picked{"ACtrlKOfNothingMarks", {}, {".", "Ctrl-K", "e31", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AWordSwapKeepsItOffTheSecondWord",
               {},
               {"33ee", "Ctrl-Space", ".3.", "Alt-T", "Home", "Ctrl-X Ctrl-X", "9"}},
        Picked{"ACaseChangeLeavesIt",
               {},
               {"ab cd", "Ctrl-Space", "Home", "Alt-U", "Alt-U", "Ctrl-X Ctrl-X", "9"}},
        Picked{
            "ARecalledAnswerStartsAtIt", answers, {"12", "Ctrl-Space", "Up", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AfterASearch",
               answers,
               {"12", "Ctrl-Space", "Ctrl-R", "3", "Right", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AfterASearchFoundInside",
               answers,
               {"12", "Ctrl-Space", "Ctrl-R", "4", "Ctrl-R", "Right", "Ctrl-X Ctrl-X", "9"}},
        Picked{
            "AfterASearchCancelled",
            answers,
            {"12", "Left", "Ctrl-Space", "Ctrl-R", "3", "Ctrl-G", "End", "Ctrl-X Ctrl-X", "9"}}));

INSTANTIATE_TEST_SUITE_P(
    CharacterSearch, BesideReadlinePicked,
    testing::Values(Picked{"Forward", {}, {"12345", "Ctrl-A", "Ctrl-]", "3", "9"}},
                    Picked{"ForwardFromAfterTheCursor",
                           {},
                           {"1212", "Home", "Ctrl-]", "1", "9", "Ctrl-]", "7", "8"}},
                    Picked{"Backward",
                           {},
                           {"12321", "Alt-Ctrl-]", "2", "9", "Alt-Ctrl-]", "9", "8", "Alt-Ctrl-]",
                            "7"}},
                    Picked{"BeyondASCII",
                           {},
                           {"1", euro, "2", euro, "3", "Home", "Ctrl-]", euro, "9", "End",
                            "Alt-Ctrl-]", euro, "8"}},
                    Picked{"ForTheFirstByteOfAKey", {}, {"12", "Home", "Ctrl-]", "Left", "5"}}));

INSTANTIATE_TEST_SUITE_P(
    Revert, BesideReadlinePicked,
    testing::Values(
        Picked{"ANewLine", {}, {"123", "Alt-R", "45", "Left", "Alt-Ctrl-R", "6"}},
        Picked{"ARecalledAnswer", answers, {"Up", "Backspace", "7", "Home", "8", "Alt-R", "9"}},
        Picked{"NothingToRevert", answers, {"Up", "Left", "Alt-R", "9"}}));

INSTANTIATE_TEST_SUITE_P(
    Overwrite, BesideReadlinePicked,
    testing::Values(
        Picked{"Overwrites",
               {},
               {"12345", "Home", "Insert", "98", "End", "76", "Insert", "Home", "5"}},
        Picked{"BackspaceLeavesSpaces",
               {},
               {"12345", "Left", "Left", "Insert", "Backspace", "Backspace", "9", "End",
                "Backspace", "Ctrl-H"}},
        Picked{"EachLineBeginsInserting", {"1", "Insert", "Enter"}, {"23", "Home", "4"}},
        Picked{"BeyondASCII", {}, {"1", euro, "2", "Home", "Right", "Insert", "5", "Backspace"}}));

INSTANTIATE_TEST_SUITE_P(
    QuotedInsert, BesideReadlinePicked,
    testing::Values(
        Picked{
            "AControlCharacter",
            {},
            {"12", "Ctrl-V", "Ctrl-A", "3", "Left", "Left", "Backspace", "Ctrl-V", "Ctrl-Space"}},
        Picked{"EscapeThenTheRestOfLeft", {}, {"1", "Ctrl-V", "Left", "2"}},
        Picked{"Tab", {}, {"1", "Ctrl-V", "Tab", "2", "Ctrl-V", "Tab", "Home", "Ctrl-V", "Tab"}},
        Picked{"Enter", {}, {"1", "Ctrl-V", "Ctrl-M", "2"}},
        Picked{"Backspace", {}, {"1", "Ctrl-V", "Backspace", "2", "Backspace", "Backspace"}},
        Picked{"WhenOverwriting", {}, {"123", "Home", "Insert", "Ctrl-V", "Ctrl-A", "Backspace"}}));

// Each key ends a search and acts on the line found.
INSTANTIATE_TEST_SUITE_P(
    EndASearch, BesideReadlinePicked,
    testing::Values(
        Picked{"QuotedInsert", answers, {"Ctrl-R", "Ctrl-V", "3", "9"}},
        Picked{"CharacterSearch", answers, {"Ctrl-R", "3", "Ctrl-]", "5", "9"}},
        Picked{"CharacterSearchBackward", answers, {"Ctrl-R", "3", "Alt-Ctrl-]", "5", "9"}},
        Picked{"Insert", answers, {"Ctrl-R", "3", "Insert", "9"}},
        Picked{"Revert", answers, {"Ctrl-R", "3", "Alt-R", "9"}},
        Picked{"ExchangePointAndMark", answers, {"Ctrl-R", "3", "Ctrl-X Ctrl-X", "9"}},
        Picked{"AltSpace", answers, {"Ctrl-R", "3", "Alt-Space", "Right", "Ctrl-X Ctrl-X", "9"}},
        Picked{"ClearScreen", answers, {"Ctrl-R", "3", "Ctrl-L", "9"}},
        Picked{"ClearDisplay", answers, {"Ctrl-R", "3", "Alt-Ctrl-L", "9"}},
        Picked{"AKeyBoundToNothing", answers, {"Ctrl-R", "3", "Alt-J", "9"}},
        // A count of 0 searches forward.
        Picked{"ACountOf0", answers, {"Up", "Up", "Alt-0", "Ctrl-R", "4", "9"}}));

INSTANTIATE_TEST_SUITE_P(
    Abort, BesideReadlinePicked,
    testing::Values(Picked{"AltControlG", {}, {"12", "Alt-Ctrl-G", "3", "Ctrl-G", "4"}},
                    // Its Escape ends the search, with the line found.
                    Picked{"EndsASearch", answers, {"7", "Ctrl-R", "3", "Alt-Ctrl-G", "9"}}));

// The history beyond Up and Down: the oldest answer and back, answers found by how they start,
// and words of answers put in the line.
const std::vector<std::string_view> answers_by_start = {"12",    "Enter", "23",
                                                        "Enter", "31",    "Enter"};
const std::vector<std::string_view> answers_of_words = {" 4 5 ", "Enter", "6  7 3", "Enter"};

INSTANTIATE_TEST_SUITE_P(
    HistoryBeyondUpAndDown, BesideReadlinePicked,
    testing::Values(
        Picked{"OldestAndBack",
               answers_by_start,
               {"9", "Alt-<", "Alt-<", "Left", "Alt->", "Alt->", "Up", "Alt->"}},
        Picked{"NoHistoryToGoTo", {}, {"5", "Alt-<", "Alt->", "Left", "Alt->", "Page Up"}},
        Picked{
            "ByTheStart", answers_by_start, {"1", "Page Up", "Page Up", "Page Down", "Page Down"}},
        Picked{"ByTheStartBeforeTheCursor", answers_by_start, {"25", "Left", "Page Up", "4"}},
        Picked{"ByTheStartOfNothingIsUpAndDown",
               answers_by_start,
               {"3", "Home", "Page Up", "Page Up", "Page Down", "Page Down", "Page Down"}},
        Picked{"ByTheStartThenUpAndDown", answers_by_start, {"3", "Page Up", "Up", "Down"}},
        Picked{"ByTheStartPassesTheSameAnswer",
               {"15", "Enter", "12", "Enter", "3", "Enter", "12", "Enter"},
               {"1", "Page Up", "Page Up", "Page Up", "Page Down"}},
        Picked{"ByTheStartFindsNone", answers_by_start, {"7", "Page Up", "Page Down", "8"}},
        Picked{"ByTheStartUndone", answers_by_start, {"1", "Page Up", "Ctrl-_"}},
        Picked{"LastWords", answers_of_words, {"1 ", "Alt-.", "Alt-.", "Alt-.", "Alt-.", "9"}},
        Picked{"LastWordsUndone", answers_by_start, {"Alt-_", "Alt-_", "Ctrl-_", "Alt-_"}},
        Picked{"LastWordOfTheAnswerBeforeTheOneShown",
               answers_by_start,
               {"Up", "Alt-.", "Alt-.", "Left", "Alt-_"}},
        Picked{"SecondWords", answers_of_words, {"Alt-Ctrl-Y", "Alt-Ctrl-Y", "Alt-.", "Alt-."}},
        Picked{"NoSecondWord", answers_by_start, {"Alt-Ctrl-Y", "9"}},
        // From a recalled answer, and back to the line being typed.
        Picked{"LastWordOnARecalledAnswer",
               answers_by_start,
               {"9", "Up", "Up", "Alt-.", "Down", "Down"}},
        Picked{"OldestFromARecalledAnswer",
               answers_by_start,
               {"9", "Up", "Up", "Alt-<", "Down", "Alt->"}},
        Picked{"SearchForwardFromARecalledAnswerCancelled",
               answers_by_start,
               {"9", "Up", "Ctrl-S", "2", "Ctrl-G", "Down"}},
        Picked{"SearchForwardFromARecalledAnswer",
               answers_by_start,
               {"9", "Up", "Up", "Ctrl-S", "3", "Enter", "Down", "Down"}},
        // Ctrl-S searches forward, from the answer shown on to the line being typed.
        Picked{"SearchesForward",
               answers_by_start,
               {"Alt-<", "Ctrl-S", "3", "Ctrl-S", "Ctrl-S", "Ctrl-S", "Enter"}},
        Picked{"SearchesForwardFromTheCursor",
               answers_by_start,
               {"Up", "Up", "Home", "Ctrl-S", "3", "Right"}},
        Picked{
            "SearchForwardFailsAtTheLineTyped", answers_by_start, {"5", "Ctrl-S", "1", "Ctrl-G"}},
        Picked{"SearchTurnsRound",
               answers_by_start,
               {"Ctrl-R", "2", "Ctrl-S", "Ctrl-S", "Ctrl-R", "Ctrl-R", "Ctrl-R", "Ctrl-S", "Escape",
                "pause", "9"}},
        Picked{"SearchForwardAgainReusesTheLast",
               {"345", "Enter", "Ctrl-R", "4", "Enter"},
               {"Alt-<", "Ctrl-S", "Ctrl-S", "Ctrl-S"}},
        Picked{"SearchForwardPassesTheSameAnswer",
               {"4", "Enter", "5", "Enter", "4", "Enter", "7", "Enter"},
               {"Alt-<", "Home", "Ctrl-S", "4", "Ctrl-S", "Ctrl-S"}},
        Picked{"SearchTurnsRoundOnNothing", answers_by_start, {"Ctrl-R", "Ctrl-S", "Ctrl-R", "1"}},
        Picked{"SearchTurnsRoundAfterFailing",
               {"12", "Enter", "23", "Enter", "31", "Enter", "2", "Enter"},
               {"Alt-<", "Ctrl-S", "3", "Ctrl-S", "Ctrl-S", "Ctrl-R", "Ctrl-R"}},
        // Alt-P and Alt-N read a text after a colon, then seek it.
        Picked{"SeeksBack",
               answers_by_start,
               {"7", "Alt-P", "3", "Enter to seek", "Alt-P", "Enter to seek", "Alt-P",
                "Enter to seek", "8"}},
        Picked{"SeeksForward",
               answers_by_start,
               {"Alt-<", "Alt-N", "3", "Enter to seek", "Alt-N", "Enter to seek", "Alt-N",
                "Enter to seek"}},
        Picked{"TheTextSoughtEdited",
               answers_by_start,
               {"Alt-P", "1", "2", "Backspace", "3", "Ctrl-W", "4", "Ctrl-U", "3", "1",
                "Enter to seek"}},
        Picked{"SeekingCancelled", answers_by_start, {"5", "Left", "Alt-P", "2", "Ctrl-G", "6"}},
        Picked{"SeekingBackspacedAway",
               answers_by_start,
               {"5", "Left", "Alt-P", "2", "Backspace", "Backspace", "6"}},
        Picked{"SeekingFindsNone",
               answers_by_start,
               {"5", "Left", "Alt-P", "9", "Enter to seek", "6"}},
        Picked{"SeekingNothingFirst",
               answers_by_start,
               {"5", "Alt-P", "Enter to seek", "6", "Left", "7"}},
        // The cursor stands where the text sought was found.
        Picked{"SeeksTheCursorToTheTextFound",
               answers_by_start,
               {"Alt-P", "1", "Enter to seek", "9", "Alt-P", "Enter to seek", "8", "Alt-<", "Alt-N",
                "3", "Enter to seek", "7"}},
        Picked{"SeekingThenUndo",
               answers_by_start,
               {"5", "Alt-P", "2", "Enter to seek", "Ctrl-_", "Ctrl-_"}}));

// A count typed before a key, Alt and digits, shown as readline shows it: the key acts that
// many times, or as far, or takes it as a number; a negative count turns it round.
INSTANTIATE_TEST_SUITE_P(
    Counts, BesideReadlinePicked,
    testing::Values(
        Picked{"CharacterMoves",
               {},
               {"12345", "Alt-2", "Ctrl-B", "9", "Alt-3", "Left", "8", "Alt-9", "Right", "7",
                "Alt--", "Ctrl-F", "6", "Alt--", "2", "Left", "5"}},
        Picked{"WordMoves",
               {},
               {"1 2 3 4 5", "Alt-2", "Alt-B", "9", "Alt-3", "Ctrl-Left", "8", "Alt--", "Alt-F",
                "7", "Alt-2", "Alt-F", "6", "Alt-0", "Alt-B", "5"}},
        Picked{"DigitsAndAMinusGoOnWithTheCount",
               {},
               {"Alt-1", "2", ".",     "Alt-1", "Alt-2", "e",     "Alt--",
                "3",     " ", "Alt-2", "-",     "Alt-2", "Alt--", "Alt--",
                "Alt--", "1", "Alt--", "Alt-2", ".",     "Alt-0", "."}},
        Picked{"GivenUpBeyondAMillion",
               {},
               {"1", "Alt-9", "9", "9", "9", "9", "9", "9", "5", "Alt-1", "0", "0", "0", "0", "0",
                "0", "1", "."}},
        Picked{"CancelledAndEscapeInside",
               {},
               {"12", "Alt-3", "Ctrl-G", "4", "Alt-2", "Escape", "pause", "1", "."}},
        Picked{"Deletes",
               {},
               {"123456789", "Alt-2", "Backspace", "Home", "Alt-3", "Delete", "Alt--", "Ctrl-D",
                "Right", "Alt--", "Backspace", "Alt-1", "Delete", "End", "Ctrl-Y"}},
        Picked{
            "DeletesAreKillsInARun",
            {},
            {"1234 5678", "Alt-2", "Backspace", "Ctrl-W", "Alt-2", "Backspace", "Home", "Ctrl-Y"}},
        Picked{"CtrlDOnAnEmptyLine", {}, {"Alt-2", "Ctrl-D", "Alt--", "Ctrl-D", "5"}},
        Picked{"Kills",
               {},
               {"1 2 3 4 5 6", "Alt-2", "Alt-Backspace", "Home", "Alt-2", "Alt-D", "End", "Alt--",
                "Alt-Backspace", "Ctrl-Y", "Alt-3", "Ctrl-W", "Ctrl-Y"}},
        Picked{"KillsToTheEnds",
               {},
               {"123456", "Left", "Left", "Alt--", "Ctrl-K", "Ctrl-Y", "Left", "Alt--",
                "Ctrl-X Backspace", "Ctrl-Y", "Alt-3", "Ctrl-U"}},
        Picked{"Transposes",
               {},
               {"123456", "Home", "Right", "Alt-2", "Ctrl-T", "Alt-9", "Ctrl-T", "Left", "Alt--",
                "Ctrl-T", "Alt-0", "Ctrl-T", "9"}},
        Picked{"TransposesWords",
               {},
               {"1 2 3 4", "Home", "Alt-F", "Alt-2", "Alt-T", "Home", "Alt-F", "Alt-F", "Alt--",
                "Alt-T", "9"}},
        Picked{"CaseChanges",
               {},
               {"ab cd ef gh", "Home", "Alt-2", "Alt-U", "Alt--", "Alt-L", "Alt-3", "Alt-C", "1",
                "Alt--", "2", "Alt-U", "9"}},
        Picked{"CharacterSearches",
               {},
               {"1231231", "Home", "Alt-2", "Ctrl-]", "1", "9", "Alt-9", "Ctrl-]", "3", "8",
                "Alt-2", "Alt-Ctrl-]", "2", "7", "Alt--", "Ctrl-]", "1", "6"}},
        Picked{"Undo",
               {},
               {"1", "Home", "2", "Home", "3", "Home", "4", "Alt-2", "Ctrl-_", "Alt-9", "Ctrl-_",
                "5"}},
        // Page Up and Page Down, found or not, and Alt-P and Alt-N on the answer they find,
        // put the mark at the line's end.
        Picked{"MarkAfterPageUpFoundOrNot",
               answers,
               {"9", "Page Up", "Home", "Ctrl-X Ctrl-X", "Backspace", "3", "Page Up", "Home",
                "Ctrl-X Ctrl-X", "8"}},
        Picked{"MarkAfterAltP", answers, {"Alt-P", "3", "Enter to seek", "Ctrl-X Ctrl-X", "9"}},
        Picked{"MarkAtAPlace",
               {},
               {"12345", "Alt-2", "Ctrl-Space", "Ctrl-X Ctrl-X", "9", "Alt-9", "Ctrl-Space",
                "Ctrl-X Ctrl-X", "8"}},
        Picked{"Overwriting",
               {},
               {"123456", "Home", "Alt-1", "Insert", "9", "Alt-3", "8", "Alt-1", "Insert", "7",
                "Alt-0", "Insert", "6", "Right", "Insert", "Alt-2", "Backspace", "5"}},
        Picked{"OverwritingBackspacePastTheStart",
               {},
               {"123", "Home", "Right", "Insert", "Alt-3", "Backspace", "Ctrl-Y"}},
        // Enter among the keys a negative count quotes is quoted too: no line ends.
        Picked{"EnterAmongANegativeCountsQuotes", {}, {"Alt--", "Alt-3", "Ctrl-V", "a"}},
        Picked{"QuotedKeys",
               {},
               {"1", "Alt-2", "Ctrl-V", "Ctrl-B", "Alt--", "2", "Ctrl-V", "Tab", "Ctrl-B", "9"}},
        Picked{"ClearScreenDrawsTheLineAgain", {}, {"12", "Alt-1", "Ctrl-L", "3"}},
        Picked{"YankPopAfterACount",
               {},
               {"1 2", "Ctrl-W", "3", "Ctrl-W", "Alt-2", "Ctrl-Y", "Alt-Y", "Ctrl-Y", "Alt-2",
                "Alt-Y"}},
        Picked{"HistoryWalks",
               answers,
               {"Alt-2", "Up", "Alt-9", "Up", "Alt-2", "Down", "Alt--", "Up", "Alt-9", "Down"}},
        Picked{"HistoryByItsStart",
               answers_by_start,
               {"1", "Alt-2", "Page Up", "Alt--", "Page Up", "Alt-9", "Page Up"}},
        Picked{"HistoryWords",
               answers_of_words,
               {"Alt-0", "Alt-Ctrl-Y", " ", "Alt--", "Alt-Ctrl-Y", " ", "Alt-2", "Alt-.", " ",
                "Alt-.", "Alt-.", "Alt--", "Alt-.", " ", "Alt-1", "Alt-.", "Alt-."}},
        Picked{"InASearch", answers, {"Ctrl-R", "4", "Alt-2", "Left", "9"}},
        Picked{"SearchTurnedRound", answers, {"Up", "Up", "Up", "Alt--", "Ctrl-R", "4"}},
        // A character typed with a count is a change of its own.
        Picked{"UndoOfCharactersTypedWithACount", {}, {"8", "Alt-3", "a", "Ctrl-_"}},
        // Ctrl-X Ctrl-G and a key bound to nothing cancel a count, as Ctrl-G does.
        Picked{"CancelledByAKeyBoundToNothing",
               {},
               {"12", "Alt-2", "Alt-J", "3", "Alt-2", "Ctrl-X Ctrl-G", "4"}}));

// The calculator's own rules, where it differs from readline on purpose: each row is typed as
// above and must differ, first after the key given, so that the rules kept out of the rows
// above and of the random sequences are known to be the only differences.
struct OwnRule {
  Picked keys;
  std::string_view first_difference;  // the key after which the rows first differ
};

void PrintTo(const OwnRule& rule, std::ostream* out) {
  *out << rule.keys.name;
}

class BesideReadlineOwnRules : public AgainstReadline,
                               public testing::WithParamInterface<OwnRule> {};

TEST_P(BesideReadlineOwnRules, DifferFromReadlineAsTheyShould) {
  SideBySide both(bash_, inputrc_path_);
  ASSERT_TRUE(both.begin()) << both.failure();
  ASSERT_TRUE(both.enter_history(sequence_of(GetParam().keys.history))) << both.failure();
  std::vector<Key> sequence = sequence_of(GetParam().keys.keys);
  sequence.push_back(keys_of("Enter").front());
  const Typing typing = type_and_compare(both, sequence, false);
  EXPECT_TRUE(
      typing.difference.starts_with("after " + std::string(GetParam().first_difference) + "\n"))
      << typing.difference;
}

const std::vector<std::string_view> answers_with_threes = {"31",    "Enter", "32",
                                                           "Enter", "4",     "Enter"};

INSTANTIATE_TEST_SUITE_P(
    Kept, BesideReadlineOwnRules,
    testing::Values(
        // A kill that deletes nothing inside a run of kills leaves the run going.
        OwnRule{{"AKillOfNothingInARun", {}, {"b ", "Home", "Alt-D", "Ctrl-W", "Alt-D", "Ctrl-Y"}},
                "Ctrl-Y"},
        // After an undo the cursor stands where it stood before the change.
        OwnRule{{"CursorAfterUndo", {}, {"12", "Ctrl-T", "Ctrl-_"}}, "Ctrl-_"},
        OwnRule{{"CursorAfterUndoOfACaseChange", {}, {"ab", "Home", "Alt-U", "Ctrl-_"}}, "Ctrl-_"},
        OwnRule{{"CursorAfterRevert", answers, {"Up", "Left", "Left", "Delete", "Alt-R"}}, "Alt-R"},
        // Characters typed one after another are one undo, and nothing else joins them.
        OwnRule{{"WhatOneUndoTakesOut", {}, {"2", "Ctrl-D", "3", "Ctrl-_"}}, "Ctrl-_"},
        OwnRule{{"ALongTypingRun", {}, {"123456789012345678901", "Ctrl-_"}}, "Ctrl-_"},
        // Backspace in a search goes back to what the shorter text found.
        OwnRule{{"SearchTextEmptied", answers, {"Ctrl-R", "4", "Backspace"}}, "Backspace"},
        OwnRule{{"SearchFailedThenShortened",
                 answers_with_threes,
                 {"Ctrl-R", "3", "Ctrl-R", "9", "Backspace"}},
                "Backspace"},
        // The history shows only what was entered.
        OwnRule{{"AnEditedAnswerLeft", answers, {"Up", "Backspace", "Up", "Enter", "Up", "Up"}},
                "Up"},
        // Alt-P, Alt-N, Page Up and Page Down keep each answer and the line being typed in
        // its place.
        OwnRule{{"SeekingFromAnAnswerShownCancelled",
                 answers_by_start,
                 {"9", "Up", "Alt-P", "2", "Ctrl-G", "Down"}},
                "Ctrl-G"},
        OwnRule{{"SeekingFromAnAnswerShownFindsNone",
                 answers_by_start,
                 {"9", "Up", "Alt-P", "7", "Enter to seek", "Down"}},
                "Enter to seek"},
        OwnRule{{"SeekingFromAnAnswerShown",
                 answers_by_start,
                 {"9", "Up", "Alt-P", "2", "Enter to seek", "Down", "Up"}},
                "Down"},
        OwnRule{{"ByTheStartFromAnAnswerShown",
                 answers_by_start,
                 {"9", "Up", "Home", "Right", "Page Up", "Down"}},
                "Down"},
        // After Escape pressed alone, a key with no binding with Alt acts as itself.
        OwnRule{{"EscapeThenAKeyWithoutAnAltBinding", {}, {"12", "Escape", "pause", "e"}}, "e"},
        // A run of typing goes on through a character of several bytes.
        OwnRule{{"ARunWithACharacterOfSeveralBytes", {}, {"9", e_acute, "Ctrl-_"}}, "Ctrl-_"},
        // Page Down on the newest answer goes on to the line being typed, as Down does.
        OwnRule{{"PageDownOnTheNewestAnswer", answers, {"Up", "Home", "Page Down"}}, "Page Down"},
        // A character of several bytes typed with a negative count puts nothing in.
        OwnRule{{"ACharacterOfSeveralBytesWithANegativeCount",
                 {},
                 {"12", "Alt--", e_acute, "Left", "x"}},
                "Left"},
        // Ctrl-X Ctrl-X puts the cursor at the end of a character the mark is within.
        OwnRule{{"TheMarkWithinACharacter",
                 {},
                 {face, "Ctrl-Space", "Ctrl-A", " ", "Ctrl-X Ctrl-X", "2"}},
                "2"},
        OwnRule{{"SeekingNothingThenSearching",
                 answers_by_start,
                 {"5", "Alt-P", "Enter to seek", "6", "Ctrl-R", "Ctrl-G"}},
                "Ctrl-G"}));

// Random sequences from a fixed seed, of every key the keymap binds and one bound to nothing,
// with counts before any of them, and in half of them answers entered first. Where one of the
// calculator's own rules (the rows of BesideReadlineOwnRules above) may begin to matter,
// OwnRulesWatch stops the comparison, and the stops are counted by rule.

// Keys that read the key after them as typed: quoted-insert and the character searches.
bool reads_the_next_key(const Key& key) {
  return key.family == Family::quote || key.name == "Ctrl-]" || key.name == "Alt-Ctrl-]";
}

const Key& key_named(std::string_view name) {
  for (const Key& key : keys) {
    if (key.name == name) return key;
  }
  ADD_FAILURE() << "no key " << name;
  return keys.front();
}

// The characters typed, each a key: those of numbers, and wider ones, which end words or, as
// é and 中 do, go on with them.
constexpr std::array random_characters = {std::string_view("1"),
                                          std::string_view("2"),
                                          std::string_view("3"),
                                          std::string_view(" "),
                                          std::string_view("."),
                                          std::string_view("e"),
                                          e_acute,
                                          euro,
                                          face,
                                          std::string_view("\xe4\xb8\xad")};  // U+4E2D

/// Draws random sequences of keys, and of answers to enter first, from one seed.
class RandomKeys {
 public:
  explicit RandomKeys(unsigned seed) : draw_(seed) {
    for (const Key& key : keys) {
      // Tab and Ctrl-M follow Ctrl-V, Alt-P's Enter follows its text, and counts and a pause
      // after Escape are put in by `sequence` below. Enter ends the sequence: a line entered
      // inside it, of any keys, could leave words after a number to answer the menu.
      if (key.family != Family::quoted && key.family != Family::count &&
          key.family != Family::pause && key.family != Family::enter &&
          key.name != "Enter to seek") {
        alphabet_.push_back(key);
      }
    }
    // Characters as often as all the other keys together, so that lines have words to act on.
    const std::size_t copies = alphabet_.size() / random_characters.size();
    for (const std::string_view character : random_characters) {
      for (std::size_t copy = 0; copy < copies; ++copy) {
        alphabet_.push_back(Key{character, character, Family::character});
      }
    }
  }

  // Answers to enter first, each a few characters and Enter; none in half the sequences. Each is
  // a number, or a line that begins with no number, which the calculator passes over whole: a
  // number with more after it would leave the rest to answer the questions after it, the menu's
  // among them.
  std::vector<Key> answers() {
    std::vector<Key> typed;
    if (below(2) == 0) return typed;
    for (std::size_t answer = 0, answers = 1 + below(4); answer < answers; ++answer) {
      const bool number = below(3) != 0;
      for (std::size_t character = 0, length = 1 + below(3); character < length; ++character) {
        const std::string_view text =
            number ? random_characters[below(3)]
                   : random_characters[(character == 0 ? 5 : 4) +
                                       below(random_characters.size() - (character == 0 ? 5 : 4))];
        typed.push_back(Key{text, text, Family::character});
      }
      typed.push_back(key_named("Enter"));
    }
    return typed;
  }

  std::vector<Key> sequence(std::size_t length) {
    std::vector<Key> sequence;
    int read_as_typed = 0;     // keys to come that Ctrl-V or Ctrl-] read as typed
    bool ctrl_x_left = false;  // a key read as typed left its Ctrl-X alone
    while (sequence.size() < length) {
      const bool after_reader = read_as_typed > 0;
      const bool after_escape = !sequence.empty() && (sequence.back().family == Family::escape ||
                                                      sequence.back().family == Family::pause);
      // A count before about one key in six, a digit long, so that what it repeats fits the
      // row compared: Alt and a digit, Alt and a minus, or both.
      std::optional<int> count;
      if (!after_reader && !ctrl_x_left && below(6) == 0) {
        const bool minus = below(4) == 0;
        if (minus) sequence.push_back(key_named("Alt--"));
        count = minus ? -1 : 1;
        if (!minus || below(2) == 0) {
          const int digit = static_cast<int>(below(10));
          sequence.push_back(key_named("Alt-" + std::to_string(digit)));
          count = minus ? -digit : digit;
        }
      }
      // No digit right after a count, which it would go on with. Alt-P and Alt-N, whose text
      // and Enter come after them, not after a key that reads the next one, nor after Escape.
      // A character of several bytes after a count of none or less, and a key with no Alt
      // binding after Escape, mostly drawn again: the calculator's own rules part the two there.
      const Key* drawn = nullptr;
      while (drawn == nullptr) {
        drawn = &alphabet_[below(alphabet_.size())];
        const bool reads_a_line = drawn->name == "Alt-P" || drawn->name == "Alt-N";
        const bool wide = drawn->family == Family::character && drawn->bytes.size() > 1;
        // After Ctrl-X alone, a character: readline binds Ctrl-X with other keys the
        // calculator has no use for (Ctrl-X Ctrl-R reads its init file again, Ctrl-X Ctrl-E
        // would open an editor).
        // A key read as typed is read by its first byte: one whose rest would read a key in its
        // turn (Alt-Ctrl-]'s Ctrl-]) is left out there, where the watch would lose count.
        const bool rest_reads = after_reader && drawn->bytes.size() > 1 &&
                                (drawn->bytes[1] == '\x1d' || drawn->bytes[1] == '\x16');
        if (rest_reads || (ctrl_x_left && drawn->family != Family::character) ||
            (count && is_digit_key(*drawn)) || (reads_a_line && (after_reader || after_escape)) ||
            (count && *count <= 0 && wide && below(4) != 0) ||
            (after_escape && !has_an_alt_binding(*drawn) && below(4) != 0)) {
          drawn = nullptr;
        }
      }
      const Key& key = *drawn;
      sequence.push_back(key);
      ctrl_x_left = false;
      if (read_as_typed > 0) {
        --read_as_typed;
        ctrl_x_left = key.bytes.size() == 2 && key.bytes[0] == '\x18';
        continue;
      }
      if (reads_the_next_key(key)) {
        read_as_typed = key.family == Family::quote && count && *count < 0 ? -*count : 1;
      }
      if (key.family == Family::quote && below(2) == 0) {
        sequence.push_back(key_named(below(3) == 0 ? "Ctrl-M" : "Tab"));
        --read_as_typed;
      } else if (key.name == "Alt-P" || key.name == "Alt-N") {
        // A short text to seek, then mostly Enter, else Ctrl-G.
        for (std::size_t character = 0, size = below(3); character < size; ++character) {
          const std::string_view text = random_characters[below(random_characters.size())];
          sequence.push_back(Key{text, text, Family::character});
        }
        sequence.push_back(key_named(below(5) == 0 ? "Ctrl-G" : "Enter to seek"));
      } else if (key.family == Family::escape && below(4) == 0) {
        sequence.push_back(key_named("pause after Escape"));
      }
    }
    // The Enter that ends the line is no key read as typed, after Ctrl-V, Ctrl-], Escape or
    // Ctrl-X alone, and comes after no count: a line with a key quoted into it is compared as
    // readline drew it before Enter, which may show the count.
    if (ctrl_x_left) sequence.pop_back();
    while (!sequence.empty() &&
           (reads_the_next_key(sequence.back()) || sequence.back().family == Family::count ||
            sequence.back().family == Family::escape || sequence.back().family == Family::pause)) {
      sequence.pop_back();
    }
    sequence.push_back(key_named("Enter"));
    return sequence;
  }

  // A number from 0 up to `bound`, not including it.
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(draw_() % bound); }

 private:
  std::vector<Key> alphabet_;
  // The standard's engine gives the same numbers everywhere; its distributions may not.
  std::mt19937 draw_;
};

class BesideReadlineRandom : public AgainstReadline, public testing::WithParamInterface<int> {};

// Six batches of 35: as long in all as the shorter sequences of fewer keys took before, the
// sequences now longer, and most of them after answers entered first.
constexpr int random_batches = 6;
constexpr int sequences_per_batch = 35;

TEST_P(BesideReadlineRandom, ActAsInReadline) {
  RandomKeys random(20261216U + static_cast<unsigned>(GetParam()));
  std::map<std::string, int> stops;
  int compared_to_the_end = 0;
  int cut_at_the_row_end = 0;
  for (int sequence_number = 0; sequence_number < sequences_per_batch; ++sequence_number) {
    SideBySide both(bash_, inputrc_path_);
    ASSERT_TRUE(both.begin()) << both.failure();
    const std::vector<Key> history = random.answers();
    ASSERT_TRUE(both.enter_history(history)) << names(history) << "\n" << both.failure();
    const std::vector<Key> sequence = random.sequence(5 + random.below(21));
    const Typing typing = type_and_compare(both, sequence, true, history);
    EXPECT_EQ(typing.difference, "") << "sequence " << sequence_number << " of batch " << GetParam()
                                     << ": " << names(history) << " then " << names(sequence);
    if (!typing.stopped_by.empty()) {
      ++stops[typing.stopped_by];
    } else if (typing.reached_the_row_end) {
      ++cut_at_the_row_end;
    } else if (typing.difference.empty()) {
      ++compared_to_the_end;
    }
  }
  std::cout << compared_to_the_end << " of " << sequences_per_batch << " compared to the end; "
            << cut_at_the_row_end << " up to the row's end";
  for (const auto& [rule, count] : stops) std::cout << "; " << count << " stopped at " << rule;
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(FixedSeed, BesideReadlineRandom, testing::Range(0, random_batches));

}  // namespace
