// The line editor's screen updates carried out with console calls, on a fake console, against
// what a terminal shows for the same bytes.
#include "calc/line_editor/windows_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/line_editor/line_editor.h"
#include "fake_console.h"
#include "screen.h"

namespace calc {
namespace {

// What the program asked before the line: a line exactly 10 columns wide, which a terminal
// 10 columns wide fills without going on to the next row until the line break.
constexpr std::string_view asked = "1234567890\nWhat is the first number?\n";

// The rows from the window's top down to the cursor's, and the cursor's column.
std::string console_view(const screen::FakeConsole& console, ConsolePlace cursor) {
  std::string view;
  for (int row = console.window_top(); row <= cursor.row; ++row) view += console.row(row) + "\n";
  return view + "cursor at column " + std::to_string(cursor.column);
}

// The same of a terminal's screen, as many rows up from the cursor's as the console has.
std::string terminal_view(const screen::Screen& terminal, int rows) {
  std::string view;
  for (int row = terminal.cursor_row() - rows + 1; row <= terminal.cursor_row(); ++row) {
    view += (row < 0 ? std::string("(none)") : terminal.row(row)) + "\n";
  }
  return view + "cursor at column " + std::to_string(terminal.cursor_column());
}

// What a console's buffer holds above its window, written before the program started.
constexpr std::u16string_view earlier_row = u"earlier";

// One editor's updates written to a terminal's screen and, through ConsoleScreen, to a console;
// and to another console a byte at a time, as a write cut anywhere would leave them. With
// `rows_above`, the window starts that far down the buffer, below rows written earlier.
class EditorOnConsole {
 public:
  EditorOnConsole(int width, int height, int buffer_width = 0, int rows_above = 0)
      : width_(width),
        rows_above_(rows_above),
        terminal_(width),
        console_(width, height, buffer_width, rows_above),
        bytewise_console_(width, height, buffer_width, rows_above) {
    for (screen::FakeConsole* console : {&console_, &bytewise_console_}) {
      for (int row = 0; row < rows_above; ++row) {
        console->move_cursor({0, row});
        console->write_text(earlier_row);
      }
      console->move_cursor({0, rows_above});
    }
    std::string question;
    for (const char byte : asked)
      question += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    show(question);
    editor_.ask(numbers_, asked);
    editor_.start_line(width);
  }

  void type(char key) {
    const LineState state = editor_.take(key);
    show(editor_.screen_update());
    if (state != LineState::editing) editor_.start_line(width_);
  }

  // The window narrowed or widened, and the row drawn anew in it.
  void resize(int width) {
    width_ = width;
    console_.resize_window(width);
    editor_.redraw(width);
    show(editor_.screen_update());
  }

  void expect_as_terminal() {
    const ConsolePlace cursor = console_.cursor();
    EXPECT_EQ(console_view(console_, cursor),
              terminal_view(terminal_, cursor.row - console_.window_top() + 1));
    EXPECT_EQ(console_view(bytewise_console_, bytewise_console_.cursor()),
              console_view(console_, cursor));
    EXPECT_EQ(console_.faults(), "");
    EXPECT_EQ(terminal_.unknown(), "");
    for (int row = 0; row < rows_above_; ++row) {
      EXPECT_EQ(console_.row(row), "earlier") << "row " << row << ", above the window";
    }
  }

  screen::FakeConsole& console() { return console_; }

 private:
  void show(std::string_view bytes) {
    terminal_.show(bytes);
    screen_.write(bytes);
    for (const char byte : bytes) bytewise_screen_.write(std::string_view(&byte, 1));
  }

  int width_;
  int rows_above_;
  History numbers_;  // the answers to the question asked
  LineEditor editor_;
  screen::Screen terminal_;
  screen::FakeConsole console_;
  ConsoleScreen screen_{console_};
  screen::FakeConsole bytewise_console_;
  ConsoleScreen bytewise_screen_{bytewise_console_};
};

struct TypingCase {
  std::string name;
  int width;
  int height;
  std::string keys;
  int buffer_width = 0;  // the window's width when 0
  int rows_above = 0;    // rows of the buffer above the window's top
};

void PrintTo(const TypingCase& typing, std::ostream* out) {
  *out << testing::PrintToString(typing.keys);
}

class ConsoleScreenTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(ConsoleScreenTyping, ShowsWhatATerminalShows) {
  EditorOnConsole editor(GetParam().width, GetParam().height, GetParam().buffer_width,
                         GetParam().rows_above);
  editor.expect_as_terminal();
  for (std::size_t key = 0; key < GetParam().keys.size(); ++key) {
    SCOPED_TRACE("after key " + std::to_string(key));
    editor.type(GetParam().keys[key]);
    editor.expect_as_terminal();
  }
}

std::string case_name(const testing::TestParamInfo<TypingCase>& info) {
  return info.param.name;
}

const std::string long_line = "12345678901234567890123";

INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleScreenTyping,
    testing::Values(
        TypingCase{"Insertion", 40, 10,
                   "123\x01"
                   "9\x06"
                   "8"},
        TypingCase{"Moves", 40, 10,
                   "ab cd\x1b[D\x1b[D\x01\x05\x1b[1;5D\x1b"
                   "b\x1b"
                   "f\x02\x06"},
        TypingCase{"Deletions", 40, 10, "abcdef\x02\x02\x0b\x01\x1b[3~\x05\x7f\x17"},
        TypingCase{"CtrlK", 40, 10, "abcdef\x02\x02\x02\x0b"},
        // Too long for the row, the line scrolls sideways.
        TypingCase{"LongLine", 10, 10,
                   long_line + "\x01\x06\x06\x05\x1b[1;5D"
                               "0\x7f\x15"},
        TypingCase{"WideCharacters", 10, 10,
                   "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\xe4\xb8\xad\xe4\xb8\xad\x01\x06\x06\x04"
                   "\x05\x7f\x7f"},
        TypingCase{"CtrlL", 10, 10,
                   "12\x0c"
                   "3\x02\x0c"},
        TypingCase{"CtrlLInAWideWindow", 40, 10,
                   "12\x0c"
                   "3"},
        TypingCase{"Enter", 40, 10, "12\r34\r\x1b[A"},
        // Written whole, a line too long for the row wraps; twice the width exactly, it leaves
        // no blank row.
        TypingCase{"EnterOnALongLine", 10, 10, long_line + "\r12345678901234567890\r5"},
        // At the window's bottom the console scrolls.
        TypingCase{"EnterAtTheBottom", 10, 4,
                   "1\r2\r" + long_line +
                       "\r3\x0c"
                       "4\r5"},
        // A buffer wider than its window, as a console keeps it when the window is narrowed:
        // text wraps at the window's edge, as a terminal's does.
        TypingCase{"NarrowWindowInAWideBuffer", 10, 10,
                   long_line + "\x01\x05\r" + long_line + "0\r12345678901234567890\r\x0c", 25},
        // The window below the buffer's top, as once the console has scrolled down it: Ctrl-L
        // clears the window alone and draws the question at its top, leaving the rows above it.
        TypingCase{"CtrlLInAWindowBelowTheBuffersTop", 10, 6,
                   "12\x0c"
                   "3\r4\r5\r6\x0c"
                   "7",
                   0, 4}),
    case_name);

// Narrowed, the console's window shows the row drawn anew in it, with nothing left of the
// wider row in the buffer past its edge.
TEST(ConsoleScreenResize, DrawsTheRowInANarrowerWindow) {
  EditorOnConsole editor(40, 10);
  for (const char key : long_line) editor.type(key);
  editor.resize(10);

  screen::Screen narrow(10);
  LineEditor fresh;
  fresh.start_line(10);
  for (const char key : long_line) fresh.take(key);
  narrow.show(fresh.screen_update());

  const ConsolePlace cursor = editor.console().cursor();
  EXPECT_EQ(editor.console().row(cursor.row), narrow.row(0));
  EXPECT_EQ(cursor.column, narrow.cursor_column());
}

struct WriteCase {
  std::string name;
  std::string bytes;
  std::string rows;  // the window's rows, without the blanks at their ends, each with "\n"
  ConsolePlace cursor;
};

void PrintTo(const WriteCase& write, std::ostream* out) {
  *out << testing::PrintToString(write.bytes);
}

class ConsoleScreenWrites : public testing::TestWithParam<WriteCase> {};

// A console 6 columns wide and 3 rows high, holding "abcdef", "ghijkl" and "mnopq", the cursor
// on the middle row's third column.
TEST_P(ConsoleScreenWrites, CarryOutTheBytes) {
  screen::FakeConsole console(6, 3);
  console.write_text(u"abcdefghijklmnopq");
  console.move_cursor({2, 1});
  ConsoleScreen screen(console);
  screen.write(GetParam().bytes);
  std::string rows;
  for (int row = 0; row < 3; ++row) rows += console.row(row) + "\n";
  EXPECT_EQ(rows, GetParam().rows);
  EXPECT_EQ(console.cursor().column, GetParam().cursor.column);
  EXPECT_EQ(console.cursor().row, GetParam().cursor.row);
}

std::string write_name(const testing::TestParamInfo<WriteCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleScreenWrites,
    testing::Values(
        WriteCase{"EraseRow", "\x1b[K", "abcdef\ngh\nmnopq\n", {2, 1}},
        WriteCase{"EraseRowZero", "\x1b[0K", "abcdef\ngh\nmnopq\n", {2, 1}},
        WriteCase{"EraseBelow", "\x1b[J", "abcdef\ngh\n\n", {2, 1}},
        WriteCase{"HomeAndEraseWindow", "\x1b[H\x1b[2J", "\n\n\n", {0, 0}},
        WriteCase{"Right", "\x1b[2C", "abcdef\nghijkl\nmnopq\n", {4, 1}},
        WriteCase{"RightWithoutCount", "\x1b[C\x1b[0C", "abcdef\nghijkl\nmnopq\n", {4, 1}},
        WriteCase{"RightToTheRowsEnd", "\x1b[99999999999C", "abcdef\nghijkl\nmnopq\n", {5, 1}},
        WriteCase{"Left", "\x1b[1D", "abcdef\nghijkl\nmnopq\n", {1, 1}},
        WriteCase{"LeftToTheRowsStart", "\x1b[9D", "abcdef\nghijkl\nmnopq\n", {0, 1}},
        WriteCase{"CarriageReturn", "\rX", "abcdef\nXhijkl\nmnopq\n", {1, 1}},
        WriteCase{"LineFeedScrolls", "\n\nX", "ghijkl\nmnopq\nX\n", {1, 2}},
        WriteCase{"TextWraps", "WXYZ", "abcdef\nghWXYZ\nmnopq\n", {0, 2}},
        // Bytes that begin no character, or end before it does, are U+FFFD each.
        WriteCase{
            "InvalidUtf8", "\xff\xc3(", "abcdef\ngh\xef\xbf\xbd\xef\xbf\xbd(l\nmnopq\n", {5, 1}},
        WriteCase{"UnknownSequencesDroppedWhole",
                  "\x1b[?25h\x1b[1;1H\x1b[2 q\x1b"
                  "7\x1b[1m!",
                  "abcdef\ngh!jkl\nmnopq\n",
                  {3, 1}},
        WriteCase{"SequenceBrokenByAControl", "\x1b[1\rX", "abcdef\nXhijkl\nmnopq\n", {1, 1}},
        WriteCase{"OtherControlsDropped", "\t\x07\x08\x7f!", "abcdef\ngh!jkl\nmnopq\n", {3, 1}}),
    write_name);

// The rows above the window go, as a terminal's scrollback, and the window stays as it was.
TEST(ConsoleScreenWrites, EraseScrollbackBlanksTheRowsAboveTheWindow) {
  screen::FakeConsole console(6, 2, 0, 2);
  console.move_cursor({0, 0});
  console.write_text(u"abcdefghijklmnopqrst");
  ConsoleScreen screen(console);
  screen.write("\x1b[3J");
  EXPECT_EQ(console.row(0), "");
  EXPECT_EQ(console.row(1), "");
  EXPECT_EQ(console.row(2), "mnopqr");
  EXPECT_EQ(console.row(3), "st");
  EXPECT_EQ(console.cursor().column, 2);
  EXPECT_EQ(console.cursor().row, 3);
}

// A sequence or a character cut between writes waits for its rest.
TEST(ConsoleScreenWrites, KeepWhatIsCutShortForTheNextWrite) {
  screen::FakeConsole console(6, 3);
  ConsoleScreen screen(console);
  screen.write("ab\x1b[");
  screen.write("2D\xe4\xb8");
  EXPECT_EQ(console.row(0), "ab");
  EXPECT_EQ(console.cursor().column, 0);
  screen.write("\xad");
  EXPECT_EQ(console.row(0), "\xe4\xb8\xad");
  EXPECT_EQ(console.cursor().column, 2);
}

}  // namespace
}  // namespace calc
