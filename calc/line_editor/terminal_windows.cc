#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "calc/line_editor/console_keys.h"
#include "calc/line_editor/console_screen.h"
#include "calc/line_editor/line_editor.h"
#include "calc/line_editor/terminal.h"

// The Windows console's side of the line editor: its modes, its window, the events that end
// the program, and the reads and writes that drive the editor. Keys come as the console's
// input records, which ConsoleKeyTranslator turns into the bytes an xterm sends; the editor's
// screen updates are carried out with console calls by ConsoleScreen, as a console need not
// take escape sequences. The only file of the program that calls Windows.
//
// As on POSIX, the editor's modes are held from the start of the program to its end, so that
// keys typed while the program is busy are not echoed by the console and then drawn again.
namespace calc {
namespace {

// What the control handler and the exception filter share with the program.
HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD found_input_mode = 0;
DWORD found_output_mode = 0;
// Whether the console is in the editor's modes; whoever clears it gives them back.
std::atomic<bool> modes_taken{false};
LPTOP_LEVEL_EXCEPTION_FILTER previous_exception_filter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler previous_abort_handler = SIG_DFL;

// Gives both modes back as they were found, once, from whichever thread comes first.
void give_back_modes() {
  if (!modes_taken.exchange(false)) return;
  SetConsoleMode(console_input, found_input_mode);
  SetConsoleMode(console_output, found_output_mode);
}

// Ctrl-C, Ctrl-Break, closing the window, logging off and shutting down: the console is given
// back, and Windows then ends the program as it would have without the editor.
BOOL WINAPI give_back_on_control_event(DWORD /*event*/) {
  give_back_modes();
  return FALSE;
}

// A crash: the console is given back, and the crash goes on as it would have.
LONG WINAPI give_back_on_crash(EXCEPTION_POINTERS* exception) {
  give_back_modes();
  if (previous_exception_filter != nullptr) return previous_exception_filter(exception);
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort(), as std::terminate calls it: the C runtime then ends the program with status 3.
void give_back_on_abort(int /*signal_number*/) {
  give_back_modes();
}

// Keys come one record at a time as typed, unechoed and unprocessed by the console's own
// editing; Ctrl-C stays the signal it is, and a resize comes as a record.
DWORD editing_input_mode(DWORD found) {
  DWORD mode = found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                           ENABLE_VIRTUAL_TERMINAL_INPUT);
  return mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

// Line breaks and wrapping at the right edge as the editor expects them of a terminal: a line
// feed also returns to the row's start, even where a program left virtual-terminal output on.
DWORD editing_output_mode(DWORD found) {
  return (found & ~static_cast<DWORD>(DISABLE_NEWLINE_AUTO_RETURN)) | ENABLE_PROCESSED_OUTPUT |
         ENABLE_WRAP_AT_EOL_OUTPUT;
}

HANDLE handle_of(int descriptor) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime keeps a handle as an integer
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// The console's output as the line editor's screen draws on it.
class WindowsConsole final : public Console {
 public:
  explicit WindowsConsole(HANDLE output) : output_(output) {}

  ConsolePlace cursor() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info) == 0) return {};
    return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
  }

  void move_cursor(ConsolePlace place) override {
    SetConsoleCursorPosition(output_, coordinates(place));
  }

  void write_text(std::u16string_view text) override {
    // WriteConsoleW takes the UTF-16 text as it is, whatever the console's code page.
    while (!text.empty()) {
      DWORD written = 0;
      const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 4096));
      if (WriteConsoleW(output_, text.data(), size, &written, nullptr) == 0 || written == 0) {
        return;
      }
      text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
  }

  void blank(ConsolePlace from, int cells) override {
    if (cells <= 0) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info) == 0) return;
    DWORD done = 0;
    const auto count = static_cast<DWORD>(cells);
    FillConsoleOutputCharacterW(output_, L' ', count, coordinates(from), &done);
    FillConsoleOutputAttribute(output_, info.wAttributes, count, coordinates(from), &done);
  }

  ConsoleWindow window() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info) == 0) return {};
    // The window's own width: the buffer's may be far wider, with a scroll bar.
    return {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right - info.srWindow.Left + 1,
            info.srWindow.Bottom - info.srWindow.Top + 1, info.dwSize.X};
  }

 private:
  static COORD coordinates(ConsolePlace place) {
    return {static_cast<SHORT>(place.column), static_cast<SHORT>(place.row)};
  }

  HANDLE output_;
};

constexpr char control_z = 0x1A;

// Input typed at a console, a line at a time through the editor. Records are read one at a
// time and only as far as the line needs them, so that whatever is typed after the program's
// last line stays in the console for the next program.
class ConsoleSource final : public ByteSource {
 public:
  ConsoleSource(HANDLE input, HANDLE output);
  ~ConsoleSource() override;
  ConsoleSource(const ConsoleSource&) = delete;
  ConsoleSource& operator=(const ConsoleSource&) = delete;

  long read_some(char* bytes, std::size_t size) override;
  void ask(Question question, std::span<const std::string_view> prompt) override;

 private:
  enum class Wait { key, timed_out, failed };
  Wait wait_for_record(DWORD milliseconds);
  bool read_record();
  LineState take_typed();
  int width() { return console_.window().width; }
  long hand_on(std::string line, char* bytes, std::size_t size);
  long hand_on(char* bytes, std::size_t size);

  HANDLE input_;
  WindowsConsole console_;
  ConsoleScreen screen_{console_};
  ConsoleKeyTranslator keys_;
  LineEditor editor_;
  Question question_ = Question::choice;
  std::string prompt_;      // the lines that asked the question, for Ctrl-L
  std::string typed_;       // bytes translated from records and not yet taken by the editor
  bool control_z_ = false;  // Ctrl-Z typed on a line still empty: Enter ends the input
  std::string line_;        // an ended line, not all of it handed on yet
  std::size_t handed_on_ = 0;
};

ConsoleSource::ConsoleSource(HANDLE input, HANDLE output) : input_(input), console_(output) {
  SetConsoleCtrlHandler(give_back_on_control_event, TRUE);
  previous_exception_filter = SetUnhandledExceptionFilter(give_back_on_crash);
  previous_abort_handler = std::signal(SIGABRT, give_back_on_abort);
  // One that something else set stays.
  if (previous_abort_handler != SIG_DFL && previous_abort_handler != SIG_ERR) {
    std::signal(SIGABRT, previous_abort_handler);
  }
}

ConsoleSource::~ConsoleSource() {
  give_back_modes();
  SetConsoleCtrlHandler(give_back_on_control_event, FALSE);
  SetUnhandledExceptionFilter(previous_exception_filter);
  if (previous_abort_handler == SIG_DFL) std::signal(SIGABRT, SIG_DFL);
}

void ConsoleSource::ask(Question question, std::span<const std::string_view> prompt) {
  question_ = question;
  prompt_.clear();
  for (std::string_view line : prompt) {
    prompt_ += line;
    prompt_ += '\n';
  }
}

long ConsoleSource::hand_on(std::string line, char* bytes, std::size_t size) {
  line_ = std::move(line);
  handed_on_ = 0;
  return hand_on(bytes, size);
}

long ConsoleSource::hand_on(char* bytes, std::size_t size) {
  const std::size_t count = std::min(size, line_.size() - handed_on_);
  line_.copy(bytes, count, handed_on_);
  handed_on_ += count;
  return static_cast<long>(count);
}

ConsoleSource::Wait ConsoleSource::wait_for_record(DWORD milliseconds) {
  switch (WaitForSingleObject(input_, milliseconds)) {
    case WAIT_OBJECT_0:
      return Wait::key;
    case WAIT_TIMEOUT:
      return Wait::timed_out;
    default:
      return Wait::failed;
  }
}

// Reads one record, and keeps what it types; a record that types nothing (a key coming up, a
// change of focus, a menu) costs nothing more. False when the console cannot be read.
bool ConsoleSource::read_record() {
  INPUT_RECORD record{};
  DWORD count = 0;
  if (ReadConsoleInputW(input_, &record, 1, &count) == 0) return false;
  if (count == 0) return true;
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    // The record holds the buffer's size; the window's is asked for afresh.
    editor_.redraw(width());
  } else if (record.EventType == KEY_EVENT) {
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    ConsoleKeyRecord typed;
    typed.key_down = key.bKeyDown != 0;
    typed.virtual_key = key.wVirtualKeyCode;
    typed.character = static_cast<char16_t>(key.uChar.UnicodeChar);
    typed.control_state = key.dwControlKeyState;
    // A key held down repeats: each repeat is typed again.
    const WORD repeats = typed.key_down ? std::max<WORD>(key.wRepeatCount, 1) : 1;
    for (WORD repeat = 0; repeat < repeats; ++repeat) {
      std::string bytes;
      keys_.translate(typed, bytes);
      // Ctrl-Z alone, as a key of its own and not within another's bytes, on an empty line:
      // as the console's own editing has it, Enter after it ends the input. The editor itself
      // does nothing for the byte.
      if (bytes == std::string_view(&control_z, 1) && typed_.empty() && !editor_.in_key() &&
          editor_.line().empty()) {
        control_z_ = true;
      }
      typed_ += bytes;
    }
  }
  return true;
}

// Takes the bytes already translated, as far as the line needs them.
LineState ConsoleSource::take_typed() {
  LineState state = LineState::editing;
  std::size_t taken = 0;
  while (state == LineState::editing && taken < typed_.size()) {
    state = editor_.take(typed_[taken++]);
    if (!editor_.line().empty()) control_z_ = false;
  }
  typed_.erase(0, taken);
  return state;
}

long ConsoleSource::read_some(char* bytes, std::size_t size) {
  if (handed_on_ < line_.size()) return hand_on(bytes, size);
  editor_.start_line(width(), question_, prompt_);
  control_z_ = false;
  LineState state = take_typed();
  while (state == LineState::editing) {
    // The screen is brought up to date once the keys that have come are taken.
    Wait wait = wait_for_record(0);
    if (wait == Wait::timed_out) {
      screen_.write(editor_.screen_update());
      const DWORD patience =
          editor_.in_key() ? static_cast<DWORD>(editor_.key_patience()) : INFINITE;
      wait = wait_for_record(patience);
    }
    if (wait == Wait::failed) return -1;
    if (wait == Wait::timed_out) {
      state = editor_.pause();
      continue;
    }
    if (!read_record()) return -1;
    state = take_typed();
  }
  screen_.write(editor_.screen_update());
  if (state == LineState::input_ended) return 0;
  if (control_z_ && editor_.line().empty()) return 0;
  return hand_on(editor_.line() + '\n', bytes, size);
}

bool is_console(HANDLE handle, DWORD& mode) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::unique_ptr<ByteSource> open_line_editor(int input, int output) {
  // TERM is normally unset on Windows, and unset means a console that can be drawn on; dumb
  // keeps the console's own line editing.
  const char* term = std::getenv("TERM");
  if (term != nullptr && !terminal_can_edit(term)) return nullptr;
  const HANDLE input_handle = handle_of(input);
  const HANDLE output_handle = handle_of(output);
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (!is_console(input_handle, input_mode) || !is_console(output_handle, output_mode)) {
    return nullptr;
  }
  console_input = input_handle;
  console_output = output_handle;
  found_input_mode = input_mode;
  found_output_mode = output_mode;
  auto source = std::make_unique<ConsoleSource>(input_handle, output_handle);
  modes_taken = true;
  // A console that refuses a mode is left as found, and its own editing reads the input.
  if (SetConsoleMode(input_handle, editing_input_mode(input_mode)) == 0 ||
      SetConsoleMode(output_handle, editing_output_mode(output_mode)) == 0) {
    return nullptr;  // the source, going, gives back what was set
  }
  return source;
}

}  // namespace calc
