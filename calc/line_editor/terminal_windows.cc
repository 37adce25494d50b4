// A Windows console as the edit loop drives it: its modes, raw mode and their restore, its
// window, the events that end the program, and the reads and writes. Keys come as the
// console's input records, which ConsoleKeyTranslator turns into the keys the editor takes; the
// editor's screen updates are carried out with console calls by ConsoleScreen, as a console
// need not take escape sequences. The only file of the program that calls Windows.
//
// As on POSIX, raw mode is held from the start of the program to its end, so that keys typed
// while the program is busy are not echoed by the console and then drawn again.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/key_press.h"
#include "calc/line_editor/line_editor.h"
#include "calc/line_editor/terminal.h"
#include "calc/line_editor/windows_keys.h"
#include "calc/line_editor/windows_screen.h"

namespace calc {
namespace {

// What the control handler and the exception filter share with the program.
HANDLE console_input = INVALID_HANDLE_VALUE;
HANDLE console_output = INVALID_HANDLE_VALUE;
DWORD found_input_mode = 0;
DWORD found_output_mode = 0;
// Whether the console is in raw mode; whoever clears it restores the modes found.
std::atomic<bool> in_raw_mode{false};
LPTOP_LEVEL_EXCEPTION_FILTER previous_exception_filter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler previous_abort_handler = SIG_DFL;

// Restores both modes as they were found, once, from whichever thread comes first.
void restore_modes() {
  if (!in_raw_mode.exchange(false)) return;
  SetConsoleMode(console_input, found_input_mode);
  SetConsoleMode(console_output, found_output_mode);
}

// Ctrl-C, Ctrl-Break, closing the window, logging off and shutting down: the console is
// restored, and Windows then ends the program as it would have without the editor.
BOOL WINAPI restore_on_control_event(DWORD /*event*/) {
  restore_modes();
  return FALSE;
}

// A crash: the console is restored, and the crash goes on as it would have.
LONG WINAPI restore_on_crash(EXCEPTION_POINTERS* exception) {
  restore_modes();
  if (previous_exception_filter != nullptr) return previous_exception_filter(exception);
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort(), as std::terminate calls it: the C runtime then ends the program with status 3.
void restore_on_abort(int /*signal_number*/) {
  restore_modes();
}

// Keys come one record at a time as typed, unechoed and unprocessed by the console's own
// editing; Ctrl-C stays the signal it is, and a resize comes as a record.
DWORD raw_input_mode(DWORD found) {
  DWORD mode = found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                           ENABLE_VIRTUAL_TERMINAL_INPUT);
  return mode | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
}

// Line breaks and wrapping at the right edge as the editor expects them of a terminal: a line
// feed also returns to the row's start, even where a program left virtual-terminal output on.
DWORD raw_output_mode(DWORD found) {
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

// Ctrl-Z, which the console's own editing reads as the end of the input before Enter.
bool is_control_z(const KeyPress& key) {
  return key.name == KeyName::character && key.modifiers == modifier::ctrl && key.character == "z";
}

// The console as the edit loop drives it. Records are read one at a time and only as far as the
// line needs them, so that whatever is typed after the program's last line stays in the console
// for the next program.
class ConsoleTerminal final : public RawTerminal {
 public:
  ConsoleTerminal(HANDLE input, HANDLE output);
  ~ConsoleTerminal() override;

  Event read(Typed& typed, int milliseconds) override;
  int width() override { return console_.window().width; }
  void write(std::string_view update) override { screen_.write(update); }
  // A console brackets no paste: nothing of one is left to drop.
  void restore_terminal(LineEditor& /*editor*/) override { restore_modes(); }

 private:
  HANDLE input_;
  WindowsConsole console_;
  ConsoleScreen screen_{console_};
  ConsoleKeyTranslator keys_;
};

ConsoleTerminal::ConsoleTerminal(HANDLE input, HANDLE output) : input_(input), console_(output) {
  SetConsoleCtrlHandler(restore_on_control_event, TRUE);
  previous_exception_filter = SetUnhandledExceptionFilter(restore_on_crash);
  previous_abort_handler = std::signal(SIGABRT, restore_on_abort);
  // One that something else set stays.
  if (previous_abort_handler != SIG_DFL && previous_abort_handler != SIG_ERR) {
    std::signal(SIGABRT, previous_abort_handler);
  }
}

ConsoleTerminal::~ConsoleTerminal() {
  SetConsoleCtrlHandler(restore_on_control_event, FALSE);
  SetUnhandledExceptionFilter(previous_exception_filter);
  if (previous_abort_handler == SIG_DFL) std::signal(SIGABRT, SIG_DFL);
}

// Reads one record, and keeps the keys it gives; a record that types nothing (a key coming up, a
// change of focus, a menu) costs nothing more.
RawTerminal::Event ConsoleTerminal::read(Typed& typed, int milliseconds) {
  const DWORD wait = milliseconds == forever ? INFINITE : static_cast<DWORD>(milliseconds);
  switch (WaitForSingleObject(input_, wait)) {
    case WAIT_OBJECT_0:
      break;
    case WAIT_TIMEOUT:
      return Event::timed_out;
    default:
      return Event::failed;
  }
  INPUT_RECORD record{};
  DWORD count = 0;
  if (ReadConsoleInputW(input_, &record, 1, &count) == 0) return Event::failed;
  if (count == 0) return Event::keys;
  // The record holds the buffer's size; the window's is asked for afresh.
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) return Event::resized;
  if (record.EventType != KEY_EVENT) return Event::keys;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  ConsoleKeyRecord pressed;
  pressed.key_down = key.bKeyDown != 0;
  pressed.virtual_key = key.wVirtualKeyCode;
  pressed.character = static_cast<char16_t>(key.uChar.UnicodeChar);
  pressed.control_state = key.dwControlKeyState;
  Event result = Event::keys;
  // A key held down repeats: each repeat is typed again.
  const WORD repeats = pressed.key_down ? std::max<WORD>(key.wRepeatCount, 1) : 1;
  const std::size_t read_before = typed.keys.size();
  for (WORD repeat = 0; repeat < repeats; ++repeat) {
    std::vector<KeyPress> keys;
    keys_.translate(pressed, keys);
    // Ctrl-Z alone, the first key this read gives: on an empty line, as the console's own
    // editing has it, Enter after it ends the input.
    if (keys.size() == 1 && is_control_z(keys[0]) && typed.keys.size() == read_before) {
      result = Event::end_of_input_key;
    }
    typed.keys.insert(typed.keys.end(), keys.begin(), keys.end());
  }
  return result;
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
  // A console tells of no stop after which raw mode could not be entered again, and the input
  // would be read as it comes.
  auto source =
      std::make_unique<EditLoop>(std::make_unique<ConsoleTerminal>(input_handle, output_handle),
                                 std::make_unique<DescriptorSource>(input));
  in_raw_mode = true;
  // A console that refuses a mode is left as found, and its own editing reads the input.
  if (SetConsoleMode(input_handle, raw_input_mode(input_mode)) == 0 ||
      SetConsoleMode(output_handle, raw_output_mode(output_mode)) == 0) {
    return nullptr;  // the loop, going, restores what was set
  }
  return source;
}

}  // namespace calc
