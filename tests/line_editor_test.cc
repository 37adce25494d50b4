// The line editor's logic on a screen of the test's own: keys in; the line, the cursor and
// what the screen shows out.
#include "calc/line_editor/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/key_press.h"
#include "calc/line_editor/text_columns.h"
#include "screen.h"

namespace calc {
namespace {

using std::string_view_literals::operator""sv;

// An editor drawing on a screen `width` columns wide, its updates shown after every key.
class EditorOnScreen {
 public:
  // The first line answers the menu's question.
  explicit EditorOnScreen(int width = 80) : screen_(width) { begin(choices_); }

  LineState type(std::string_view keys) {
    LineState state = LineState::editing;
    for (char key : keys) {
      state = editor_.take(key);
      screen_.show(editor_.screen_update());
      if (state != LineState::editing) break;
    }
    return state;
  }

  // Keys that come in one read: the screen is brought up to date once, after the last.
  LineState type_together(std::string_view keys) {
    LineState state = LineState::editing;
    for (char key : keys) state = editor_.take(key);
    screen_.show(editor_.screen_update());
    return state;
  }

  // A key pressed at a Windows console.
  LineState press(const KeyPress& key) {
    const LineState state = editor_.take(key);
    screen_.show(editor_.screen_update());
    return state;
  }

  // Nothing typed for a while.
  LineState pause() {
    const LineState state = editor_.pause();
    screen_.show(editor_.screen_update());
    return state;
  }

  // Begins a line in answer to a question whose earlier answers are `history`.
  void begin(History& history) {
    editor_.ask(history, {});
    editor_.start_line(screen_.width());
  }

  // Enters a line in answer to a question whose earlier answers are `history`, the menu's
  // unless told, and begins another in answer to it.
  void enter(std::string_view text) { enter(text, choices_); }
  void enter(std::string_view text, History& history) {
    begin(history);
    type(text);
    type("\r");
    begin(history);
  }

  LineEditor& editor() { return editor_; }
  const screen::Screen& screen() const { return screen_; }
  // The answers to the menu's question and to the numbers', as the calculator keeps them.
  History& choices() { return choices_; }
  History& numbers() { return numbers_; }

 private:
  History choices_;
  History numbers_;
  LineEditor editor_;
  screen::Screen screen_;
};

struct EditCase {
  std::string_view keys;
  std::string_view line;
  std::size_t cursor;
};

void PrintTo(const EditCase& edit, std::ostream* out) {
  *out << testing::PrintToString(std::string(edit.keys));
}

class Keys : public testing::TestWithParam<EditCase> {};

TEST_P(Keys, LeaveThisLineAndCursor) {
  EditorOnScreen terminal;
  EXPECT_EQ(terminal.type(GetParam().keys), LineState::editing);
  EXPECT_EQ(terminal.editor().line(), GetParam().line);
  EXPECT_EQ(terminal.editor().cursor(), GetParam().cursor);
  // What the screen shows is the line, a byte that is no character as '?' (blanks at its end
  // look like none).
  const std::string line = screen_text(GetParam().line);
  EXPECT_EQ(terminal.screen().row(0), line.substr(0, line.find_last_not_of(' ') + 1));
  EXPECT_EQ(terminal.screen().unknown(), "");
}

INSTANTIATE_TEST_SUITE_P(
    MoveTheCursor, Keys,
    testing::Values(EditCase{"abc", "abc", 3}, EditCase{"abc\x02", "abc", 2},
                    EditCase{"abc\x1b[D\x1b[D", "abc", 1}, EditCase{"abc\x1bOD", "abc", 2},
                    EditCase{"abc\x01\x06", "abc", 1}, EditCase{"abc\x01\x1b[C", "abc", 1},
                    EditCase{"abc\x01\x1bOC", "abc", 1}, EditCase{"abc\x01", "abc", 0},
                    EditCase{"abc\x1b[H", "abc", 0}, EditCase{"abc\x1bOH", "abc", 0},
                    EditCase{"abc\x1b[1~", "abc", 0}, EditCase{"abc\x1b[7~", "abc", 0},
                    EditCase{"abc\x01\x05", "abc", 3}, EditCase{"abc\x01\x1b[F", "abc", 3},
                    EditCase{"abc\x01\x1bOF", "abc", 3}, EditCase{"abc\x01\x1b[4~", "abc", 3},
                    EditCase{"abc\x01\x1b[8~", "abc", 3},
                    // The cursor stops at either end of the line.
                    EditCase{"ab\x02\x02\x02", "ab", 0}, EditCase{"ab\x06", "ab", 2}));

INSTANTIATE_TEST_SUITE_P(
    InsertAndDelete, Keys,
    testing::Values(EditCase{"67\x02\x02"
                             "1",
                             "167", 1},
                    EditCase{"abc\x7f", "ab", 2}, EditCase{"abc\x08", "ab", 2},
                    EditCase{"abc\x01\x7f", "abc", 0}, EditCase{"abc\x01\x1b[3~", "bc", 0},
                    EditCase{"abc\x1b[3~", "abc", 3},
                    // Ctrl-D deletes the character under the cursor when the line has text.
                    EditCase{"abc\x01\x04", "bc", 0}, EditCase{"abc\x04", "abc", 3},
                    EditCase{"abc\x02\x0b", "ab", 2}, EditCase{"abc\x02\x15", "c", 0},
                    EditCase{"abc\x15", "", 0},
                    // Ctrl-W takes the spaces before the cursor and the word before them.
                    EditCase{"ab  cd  \x17", "ab  ", 4}, EditCase{"ab cd\x02\x17", "ab d", 3},
                    EditCase{"ab cd\x17\x17", "", 0}, EditCase{"  \x17", "", 0},
                    // A tab is a space, which separates values as it does.
                    EditCase{"2\t10\t4", "2 10 4", 6}));

INSTANTIATE_TEST_SUITE_P(
    IgnoreWhatHasNoAction, Keys,
    testing::Values(EditCase{"a\x1b[15~b", "ab", 2},        // F5
                    EditCase{"a\x1bOPb", "ab", 2},          // F1
                    EditCase{"a\x1b[?25hb", "ab", 2},       // a private sequence
                    EditCase{"a\x1b[12345678Cb", "ab", 2},  // parameters beyond those kept
                    EditCase{"a\x1b[ @b", "ab", 2},         // an intermediate byte
                    EditCase{"a\x1bxb", "ab", 2},           // Alt-x
                    EditCase{"a\x1b[1;3Ab", "ab", 2},       // Alt-Up
                    EditCase{"ab\x0f\x1e", "ab", 2},        // Ctrl-O, Ctrl-^
                    // A key that comes with an Escape is Alt with it.
                    EditCase{"ab\x1b\x02", "ab", 2}, EditCase{"a\x1b\rb", "ab", 2},  // Alt-Enter
                    EditCase{"a\x1b\xc3\xa9"
                             "b",
                             "ab", 2},  // Alt-é
                    EditCase{"a\x1b\x1bOPb", "ab", 2}));

// Words are letters and digits; anything else separates them.
INSTANTIATE_TEST_SUITE_P(
    MoveByWord, Keys,
    testing::Values(EditCase{"ab cd\x1b"
                             "b",
                             "ab cd", 3},  // Alt-B
                    EditCase{"ab cd\x1b"
                             "b\x1b"
                             "b",
                             "ab cd", 0},
                    EditCase{"ab cd\x01\x1b"
                             "f",
                             "ab cd", 2},  // Alt-F
                    EditCase{"ab cd\x01\x1b"
                             "f\x1b"
                             "f",
                             "ab cd", 5},
                    EditCase{"ab   cd  \x1b"
                             "b",
                             "ab   cd  ", 5},  // across several spaces
                    EditCase{"ab   cd\x01\x1b"
                             "f\x1b"
                             "f",
                             "ab   cd", 7},
                    EditCase{"  ab\x01\x1b"
                             "f",
                             "  ab", 4},
                    EditCase{"ab\x01\x1b"
                             "b",
                             "ab", 0},  // at the line's ends
                    EditCase{"ab\x1b"
                             "f",
                             "ab", 2},
                    EditCase{"1.5e+3\x1b"
                             "b\x1b"
                             "b",
                             "1.5e+3", 2},  // signs and points separate
                    EditCase{"\xc3\xa9"
                             "1 x\x1b"
                             "b\x1b"
                             "b",
                             "\xc3\xa9"
                             "1 x",
                             0},
                    EditCase{"ab cd\x1b[1;5D", "ab cd", 3},      // Ctrl-Left
                    EditCase{"ab cd\x01\x1b[1;5C", "ab cd", 2},  // Ctrl-Right
                    EditCase{"ab cd\x1b[5D", "ab cd", 3}, EditCase{"ab cd\x01\x1b[5C", "ab cd", 2},
                    EditCase{"ab cd\x1bOd", "ab cd", 3},  // rxvt's
                    EditCase{"ab cd\x01\x1bOc", "ab cd", 2},
                    EditCase{"ab cd\x1b\x1b[D", "ab cd", 3},      // Alt-Left
                    EditCase{"ab cd\x01\x1b\x1b[C", "ab cd", 2},  // Alt-Right
                    EditCase{"ab cd\x1b[1;3D", "ab cd", 3},       // as xterm sends them
                    EditCase{"ab cd\x01\x1b[1;3C", "ab cd", 2}, EditCase{"a\x1b[1;3Db", "ba", 1}));

INSTANTIATE_TEST_SUITE_P(
    DeleteByWord, Keys,
    testing::Values(EditCase{"ab cd\x01\x1b"
                             "d",
                             " cd", 0},  // Alt-D
                    EditCase{"ab cd\x01\x1b"
                             "d\x1b"
                             "d",
                             "", 0},
                    EditCase{"ab   cd\x01\x06\x06\x1b"
                             "d",
                             "ab", 2},
                    EditCase{"ab\x1b"
                             "d",
                             "ab", 2},
                    EditCase{"ab cd\x1b\x7f", "ab ", 3},  // Alt-Backspace
                    EditCase{"ab cd  \x1b\x7f", "ab ", 3},
                    EditCase{"ab.cd\x1b\x7f", "ab.", 3},  // where Ctrl-W takes all
                    EditCase{"ab.cd\x17", "", 0}, EditCase{"ab cd\x1b\x08", "ab ", 3},
                    EditCase{"ab\x01\x1b\x7f", "ab", 0},
                    EditCase{"ab cd\x01\x1b[3;5~", " cd", 0},  // Ctrl-Delete
                    EditCase{"ab cd\x01\x1b[3;5~\x1b[3;5~\x19", "ab cd", 5}));

// Alt with a capital letter acts as Alt with the small one, as in readline.
INSTANTIATE_TEST_SUITE_P(AltWithShift, Keys,
                         testing::Values(EditCase{"ab cd\x1b"
                                                  "B",
                                                  "ab cd", 3},
                                         EditCase{"ab cd\x01\x1b"
                                                  "F",
                                                  "ab cd", 2},
                                         EditCase{"ab cd\x01\x1b"
                                                  "D",
                                                  " cd", 0},
                                         EditCase{"a\x1bXb", "ab", 2}));

// Ctrl-U, Ctrl-K, Ctrl-W, Alt-D and Alt-Backspace keep what they delete for Ctrl-Y; a run of
// them keeps one piece, in the order it had in the line.
INSTANTIATE_TEST_SUITE_P(
    Yank, Keys,
    testing::Values(EditCase{"abc\x15\x19", "abc", 3}, EditCase{"abc\x15xy\x19", "xyabc", 5},
                    EditCase{"ab cd\x17\x17\x19", "ab cd", 5},
                    EditCase{"ab cd\x17x\x17\x19", "ab x", 4},  // typing ends a run
                    EditCase{"ab cd ef\x01\x1b"
                             "d\x1b"
                             "d\x19",
                             "ab cd ef", 5},
                    EditCase{"ab cd ef\x1b\x7f\x1b\x7f\x19", "ab cd ef", 8},
                    EditCase{"ab cd\x02\x02\x0b\x15\x19", "ab cd", 5},  // Ctrl-K, then Ctrl-U
                    EditCase{"ab\x19", "ab", 2},                        // nothing to put back
                    EditCase{"abc\x02\x0b\x01\x19\x19", "ccab", 2}));

// Ctrl-_ and Ctrl-X Ctrl-U undo the last change, again and again, back to the line as it was;
// characters typed one after another are one change.
INSTANTIATE_TEST_SUITE_P(
    Undo, Keys,
    testing::Values(EditCase{"abc\x1f", "", 0}, EditCase{"abc\x18\x15", "", 0},
                    EditCase{"ab cd\x17\x1f", "ab cd", 5}, EditCase{"ab\x02x\x1f", "ab", 1},
                    EditCase{"12\x02\x04\x1f", "12", 1},
                    EditCase{"12\x7f"
                             "3\x1f",
                             "1", 1},
                    EditCase{"12\x7f"
                             "3\x1f\x1f",
                             "12", 2},
                    EditCase{"12\x7f"
                             "3\x1f\x1f\x1f",
                             "", 0},
                    EditCase{"12\x7f"
                             "3\x1f\x1f\x1f\x1f",
                             "", 0},
                    EditCase{"abc\x15\x19\x1f", "", 0}, EditCase{"abc\x14\x1f", "abc", 3},
                    EditCase{"ab\x18\x02", "ab", 2}));  // after Ctrl-X an unbound key does nothing

// Ctrl-T swaps the character before the cursor with the one under it and moves on; at the end
// of the line, the two before it.
INSTANTIATE_TEST_SUITE_P(Transpose, Keys,
                         testing::Values(EditCase{"abc\x02\x14", "acb", 3},
                                         EditCase{"abc\x14", "acb", 3},
                                         EditCase{"abc\x14\x14", "abc", 3},
                                         EditCase{"ab\x01\x06\x14", "ba", 2},
                                         EditCase{"abc\x01\x14", "abc", 0},
                                         EditCase{"a\x14", "a", 1}, EditCase{"\x14", "", 0},
                                         EditCase{"\xc3\xa9"
                                                  "1\x14",
                                                  "1\xc3\xa9", 3},
                                         EditCase{"e\xcc\x81"
                                                  "1\x14",
                                                  "1e\xcc\x81", 4}));

// Alt-T swaps the word before the cursor, or the one it is in, with the word after it, and
// moves after both; at the line's end, the last two words, the spaces after the last with it.
INSTANTIATE_TEST_SUITE_P(
    TransposeWords, Keys,
    testing::Values(EditCase{"12 34\x1bt", "34 12", 5},
                    EditCase{"12 34 56\x02\x02\x02\x1bt", "12 56 34", 8},
                    EditCase{"12  345\x02\x02\x02\x02\x1bt", "345  12", 7},
                    EditCase{"12 34  \x1bt", "34   12", 7}, EditCase{"1.5e3\x1bt", "5e3.1", 5},
                    EditCase{"12 34\x01\x1bt", "12 34", 0},  // no word before the first
                    EditCase{"12\x1bt", "12", 2}, EditCase{"\xc3\xa9 1\x1bt", "1 \xc3\xa9", 4}));

// Alt-U, Alt-L and Alt-C change the case of the letters from the cursor to the end of the word,
// any script's, and move there; a character's first code point changes, its marks stay.
INSTANTIATE_TEST_SUITE_P(
    CaseOfWords, Keys,
    testing::Values(EditCase{"1e5\x01\x1bu", "1E5", 3},
                    EditCase{"abc def\x01\x1bu\x1bu", "ABC DEF", 7},
                    EditCase{"ABC\x02\x02\x1bl", "Abc", 3},
                    EditCase{"aBC dEF\x01\x1b"
                             "c\x1b"
                             "c",
                             "Abc Def", 7},
                    EditCase{"ab.cd\x01\x1b"
                             "c\x1b"
                             "c",
                             "Ab.Cd", 5},
                    EditCase{"a1b\x01\x1b"
                             "c",
                             "A1b", 3},  // a digit begins a word
                    EditCase{"  ab\x01\x1bu", "  AB", 4}, EditCase{"ab\x1bu", "ab", 2},
                    EditCase{"\xc3\xa9"
                             "a\x01\x1bu",
                             "\xc3\x89"
                             "A",
                             3},
                    EditCase{"\xc3\x9fx\x01\x1bu", "\xc3\x9fX", 3},  // ß has no capital of its own
                    EditCase{"\xc4\xb1x\x01\x1bu", "IX",
                             2},  // the capital of a dotless i is shorter
                    EditCase{"\xc9\x90\x01\x1bu", "\xe2\xb1\xaf", 3},  // that of ɐ longer
                    EditCase{"e\xcc\x81x\x01\x1b"
                             "c",
                             "E\xcc\x81x", 4},
                    EditCase{"ab\xff"
                             "cd\x01\x1b"
                             "c\x1b"
                             "c",
                             "Ab\xff"
                             "Cd",
                             5},  // a byte that begins no character parts words
                    EditCase{"ab\x01\x1bU", "AB", 2}));  // with Shift

// Alt-\ deletes the spaces on both sides of the cursor; Ctrl-X Backspace kills back to the
// line's start, for Ctrl-Y.
INSTANTIATE_TEST_SUITE_P(
    DeleteSpacesAndBackToTheStart, Keys,
    testing::Values(EditCase{"1     2\x02\x1b\\", "12", 1}, EditCase{"1  \x1b\\", "1", 1},
                    EditCase{"  1\x01\x1b\\", "1", 0}, EditCase{"12\x02\x1b\\", "12", 1},
                    EditCase{"12 34\x02\x18\x7f", "4", 0}, EditCase{"12 34\x02\x18\x08", "4", 0},
                    EditCase{"12 34\x02\x18\x7f\x19", "12 34", 4},
                    EditCase{"12 34\x02\x0b\x18\x7f\x19", "12 34", 5},  // a run with Ctrl-K
                    EditCase{"12\x01\x18\x7f", "12", 0}));

// The kill ring: Ctrl-Y puts back its newest piece, and Alt-Y right after it the piece before,
// round the ring of ten, which Ctrl-Y then puts back again until the next kill.
INSTANTIATE_TEST_SUITE_P(
    KillRing, Keys,
    testing::Values(EditCase{"1\x17"
                             "2\x17\x19\x1by",
                             "1", 1},
                    EditCase{"1\x17"
                             "2\x17"
                             "3\x17\x19\x1by\x1by\x1by\x1by",
                             "2", 1},
                    EditCase{"1\x17"
                             "2\x17\x19\x1by \x19",
                             "1 1", 3},
                    EditCase{"1\x17"
                             "2\x17\x19\x1by3\x17 \x19",
                             " 13", 3},  // a kill makes the newest piece the one put back
                    EditCase{"1\x17"
                             "2\x17"
                             "4\x1by",
                             "4", 1},  // no yank before
                    // No yank before, though the text before the cursor is the newest piece.
                    EditCase{"1\x17"
                             "2\x17"
                             "2\x1by",
                             "2", 1},
                    EditCase{"1\x17"
                             "2\x17\x19\x1b[D\x1by",
                             "2", 0},  // a key between
                    EditCase{"1\x17\x1by", "", 0},
                    EditCase{"\x1by\x19\x1by", "", 0},               // nothing killed
                    EditCase{"1\x17\x19\x1by\x1by", "1", 1},         // a ring of one
                    EditCase{"12 34\x17\x17\x19\x1by", "12 34", 5},  // a run is one piece
                    EditCase{"1\x17"
                             "2\x17"
                             "3\x17"
                             "4\x17"
                             "5\x17"
                             "6\x17"
                             "7\x17"
                             "8\x17"
                             "9\x17"
                             "a\x17"
                             "b\x17\x19\x1by\x1by\x1by\x1by\x1by\x1by\x1by\x1by\x1by",
                             "2", 1},
                    EditCase{"1\x17"
                             "2\x17"
                             "3\x17"
                             "4\x17"
                             "5\x17"
                             "6\x17"
                             "7\x17"
                             "8\x17"
                             "9\x17"
                             "a\x17"
                             "b\x17\x19\x1by\x1by\x1by\x1by\x1by\x1by\x1by\x1by\x1by\x1by",
                             "b", 1},  // the oldest of eleven is gone
                    EditCase{"1\x17"
                             "2\x17\x19\x1by\x1f",
                             "", 0},  // undo takes out what Alt-Y put back
                    EditCase{"1\x17"
                             "2\x17\x19\x1by\x1f\x1f",
                             "2", 1}));  // then puts back what it replaced
// What other terminals send for their keys, taken whole.
INSTANTIATE_TEST_SUITE_P(
    IgnoreOtherTerminalsKeys, Keys,
    testing::Values(EditCase{"12\x1b[[A3", "123", 3},  // the Linux console's F1
                    EditCase{"12\x1b[[E3", "123", 3},  // and F5
                    EditCase{"12\x1bO5P3", "123", 3},  // F1 with a modifier, after SS3
                    EditCase{"12\x1bO1;2Q3", "123", 3},
                    EditCase{"12\x1b[2^3", "123", 3},  // rxvt's Ctrl-Insert
                    EditCase{"12\x1b[2$3", "123", 3},  // rxvt's Shift-Insert
                    EditCase{"12\x1b[23$3", "123", 3},
                    EditCase{"12\x1bOa3", "123", 3},     // rxvt's Ctrl-Up
                    EditCase{"12\x1b[M !!3", "123", 3},  // an X10 mouse report
                    EditCase{"12\x1b[M#\xff\x80"
                             "3",
                             "123", 3},                      // far to the right
                    EditCase{"12\x1b[<0;10;5M3", "123", 3},  // an SGR mouse report
                    EditCase{"12\x1b[<0;10;5m3", "123", 3},
                    EditCase{"12\x1b[200~3\x1b[201~", "123", 3},  // a paste's markers
                    EditCase{"12\x1b[I\x1b[O3", "123", 3}));      // focus in and out

INSTANTIATE_TEST_SUITE_P(
    TakeUtf8CharactersWhole, Keys,
    testing::Values(EditCase{"a\xc3\xa9\x7f", "a", 1},
                    EditCase{"\xe6\xbc\xa2\xe5\xad\x97\x02", "\xe6\xbc\xa2\xe5\xad\x97", 3},
                    EditCase{"\xe6\xbc\xa2\xe5\xad\x97\x02\x7f", "\xe5\xad\x97", 0},
                    EditCase{"\xf0\x9f\x98\x80\x01\x04", "", 0},
                    // An accent that combines with the letter before it goes with it.
                    EditCase{"e\xcc\x81\x7f", "", 0}, EditCase{"xe\xcc\x81\x02", "xe\xcc\x81", 1},
                    // Led by 0xE0, U+0800 to U+0FFF: Devanagari and Thai.
                    EditCase{"1\xe0\xa4\x95\x7f", "1", 1},
                    EditCase{"\xe0\xa4\x95\xe0\xb8\x81\x02\x02", "\xe0\xa4\x95\xe0\xb8\x81", 0},
                    EditCase{"\xe0\xb8\x81\xe0\xb8\xb1\x02", "\xe0\xb8\x81\xe0\xb8\xb1", 0},
                    // A byte that begins no character is kept as typed, one of its own, as a
                    // pipe would hand it on; a byte that cuts a character short counts as itself.
                    EditCase{"a\xff\xfe\x80\xc0\xafz", "a\xff\xfe\x80\xc0\xafz", 7},
                    EditCase{"1\xe9"
                             "2",
                             "1\xe9"
                             "2",
                             3},  // é typed at an 8-bit terminal
                    EditCase{"1\xe9"
                             "2\x02\x02",
                             "1\xe9"
                             "2",
                             1},
                    EditCase{"1\xe9"
                             "2\x02\x7f",
                             "12", 1},
                    EditCase{"a\xc3z", "a\xc3z", 3}, EditCase{"a\xe6\xbc\x02", "a\xe6\xbc", 2},
                    EditCase{"a\x80\x02\x7f", "\x80", 0},
                    EditCase{"\xed\xa0\x80", "\xed\xa0\x80", 3},          // a surrogate
                    EditCase{"\xe0\x80\x80", "\xe0\x80\x80", 3},          // an over-long form
                    EditCase{"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", 4},  // beyond Unicode
                    // A C1 control is a control key, which a terminal might act on.
                    EditCase{"\xc2\x9b", "", 0}));

TEST(LineEditor, EnterEndsTheLineAndCtrlDOnAnEmptyLineEndsTheInput) {
  const struct {
    std::string_view keys;
    LineState state;
  } cases[] = {{"3\r", LineState::ended},
               {"3\n", LineState::ended},
               {"\r", LineState::ended},
               {"\x04", LineState::input_ended},
               {"a\x7f\x04", LineState::input_ended},
               {"a\x04", LineState::editing},
               // Enter cuts a sequence short and still ends the line; after Escape it is
               // Alt-Enter, which does nothing.
               {"\x1b[\r", LineState::ended},
               {"\x1b[1;\r", LineState::ended},
               {"\x1bO\r", LineState::ended},
               {"\x1b[[\r", LineState::ended},
               {"\x1b\r", LineState::editing},
               {"\x1b\x1b\r", LineState::editing}};
  for (const auto& edit : cases) {
    EditorOnScreen terminal;
    EXPECT_EQ(terminal.type(edit.keys), edit.state)
        << testing::PrintToString(std::string(edit.keys));
  }
}

// A pause decides only an Escape pressed alone; any other key begun waits for its rest.
TEST(LineEditor, APauseEndsOnlyAnEscape) {
  const struct {
    std::string_view before;
    std::string_view after;
    std::string_view line;
    std::size_t cursor;
  } cases[] = {
      {"12\x1b", "e", "12e", 3},          // Escape alone does nothing
      {"12\x1b", "\x02", "12", 1},        // and the key after it acts
      {"12\x1b\x1b", "\x1b[D", "12", 1},  // Escape twice, then Left
      {"12\x1b\x1b", "[D", "12[D", 4},    // Escape twice, then text, as readline takes them
      {"12\x1b", "[D", "12", 1},          // Escape then `[` begins a sequence, as unsplit
      {"12\x1b", "OD", "12", 1},
      {"12\x1b[", "D", "12", 1},  // a sequence begun waits for its end
      {"12\x1b[", "A5", "125", 3},
      {"12\x1bO", "D", "12", 1},
      {"12\x1b[1;", "5D", "12", 0},
      {"12\x1b[[", "A3", "123", 3},
      {"1\xe6\xbc", "\xa2", "1\xe6\xbc\xa2", 4},  // so does a UTF-8 character
      {"1\xe9", "2",
       "1\xe9"
       "2",
       3},                            // é from an 8-bit terminal: the key after it shows it
      {"12\x1b\xc3", "3", "123", 3},  // Alt with a character cut short: nothing
      {"12", "3", "123", 3},          // a pause between keys changes nothing
  };
  for (const auto& typed : cases) {
    EditorOnScreen terminal;
    terminal.type(typed.before);
    EXPECT_EQ(terminal.pause(), LineState::editing);
    terminal.type(typed.after);
    const std::string name = testing::PrintToString(std::string(typed.before)) + " pause " +
                             testing::PrintToString(std::string(typed.after));
    EXPECT_EQ(terminal.editor().line(), typed.line) << name;
    EXPECT_EQ(terminal.editor().cursor(), typed.cursor) << name;
    EXPECT_EQ(terminal.screen().row(0), screen_text(typed.line)) << name;
  }
}

// A slow or lossy link may part a key's bytes by any pause. Split after any of its bytes, with a
// pause at the split that the editor is told of, or after every byte, a key acts as unsplit.
TEST(SplitKeys, ActAsUnsplitWhateverThePause) {
  const std::string_view before = "12 34\x02\x02";  // the cursor before "34"
  const std::string_view after = "5\x02";           // acted on as keys: no key is left open
  const struct {
    std::string_view name;
    std::string_view key;
    std::string_view line;
    std::size_t cursor;
  } cases[] = {
      {"Left", "\x1b[D", "125 34", 2},
      {"Delete", "\x1b[3~", "12 54", 3},
      {"Ctrl-Left", "\x1b[1;5D", "512 34", 0},
      {"keypad Home", "\x1bOH", "512 34", 0},
      {"a bracketed paste", "\x1b[200~42\x1b[201~", "12 42534", 5},
      {"Alt-Shift-B",
       "\x1b"
       "B",
       "512 34", 0},
  };
  for (const auto& split : cases) {
    std::vector<std::vector<std::string_view>> ways{{split.key}};  // unsplit, then split
    std::vector<std::string_view> every_byte;
    for (std::size_t at = 1; at < split.key.size(); ++at) {
      ways.push_back({split.key.substr(0, at), split.key.substr(at)});
      every_byte.push_back(split.key.substr(at - 1, 1));
    }
    every_byte.push_back(split.key.substr(split.key.size() - 1));
    ways.push_back(every_byte);
    for (const std::vector<std::string_view>& parts : ways) {
      EditorOnScreen terminal;
      terminal.type(before);
      std::string name = std::string(split.name) + ":";
      for (std::size_t part = 0; part < parts.size(); ++part) {
        if (part > 0) {
          EXPECT_EQ(terminal.pause(), LineState::editing);
          name += " pause";
        }
        terminal.type(parts[part]);
        name += " " + testing::PrintToString(std::string(parts[part]));
      }
      terminal.type(after);
      EXPECT_EQ(terminal.editor().line(), split.line) << name;
      EXPECT_EQ(terminal.editor().cursor(), split.cursor) << name;
      EXPECT_EQ(terminal.screen().row(0), split.line) << name;
      EXPECT_EQ(terminal.screen().cursor_column(), split.cursor) << name;
    }
  }
}

// A bracketed paste's text goes into the line as text: no control character or sequence in it
// edits; a tab is a space, and a line break enters the line.
TEST(BracketedPaste, ItsTextIsInsertedAndEditsNothing) {
  const struct {
    std::string_view keys;
    std::string_view line;
    std::size_t cursor;
  } cases[] = {
      {"12\x1b[200~3\x15"
       "4\x1b[201~",
       "1234", 4},                                    // Ctrl-U
      {"12\x1b[200~3\x1b[D4\x1b[201~", "123[D4", 6},  // Left's sequence
      {"12\x1b[200~\x1b"
       "b\x1b\x7f\x1b[201~",
       "12b", 3},  // Alt-B and Alt-Backspace
      {"12\x1b[200~\x7f\x08\x01\x02\x0b\x14\x17\x18\x15\x19\x1f\x12\x07\x0c\x1b[201~", "12", 2},
      {"\x1b[200~\x04\x1b[201~", "", 0},         // Ctrl-D on an empty line
      {"12\x1b[200~3\t4\x1b[201~", "123 4", 5},  // a tab
      {"12\x1b[200~\xc3\xa9\xc2\x9b\xe9\x1b[201~", "12\xc3\xa9\xe9", 5},
      // What begins as the end marker and turns out not to be one is text too.
      {"1\x1b[200~\x1b[2014\x1b\x1b[201~", "1[2014", 6},
      {"1\x1b[200~\x1b[20\x1b[201~", "1[20", 4},
      // After the paste keys act again.
      {"12\x1b[200~3\x1b[201~\x02\x15", "3", 0},
      {"12\x1b[200~3\x1b[201~\x1b[D\x1b[D9", "1923", 2},
  };
  for (const auto& paste : cases) {
    EditorOnScreen terminal;
    EXPECT_EQ(terminal.type(paste.keys), LineState::editing);
    const std::string name = testing::PrintToString(std::string(paste.keys));
    EXPECT_EQ(terminal.editor().line(), paste.line) << name;
    EXPECT_EQ(terminal.editor().cursor(), paste.cursor) << name;
    EXPECT_EQ(terminal.screen().row(0), screen_text(paste.line)) << name;
    EXPECT_EQ(terminal.screen().unknown(), "") << name;
  }
}

// Pasted lines are entered one by one, as typed: 3, 6 and 7 pasted calculate 6 * 7.
TEST(BracketedPaste, EachLineBreakEntersALine) {
  EditorOnScreen terminal;
  std::vector<std::string> entered;
  for (const char byte : std::string_view("\x1b[200~3\r6\n7\r\x1b[201~\x01")) {
    if (terminal.type(std::string_view(&byte, 1)) == LineState::ended) {
      entered.push_back(terminal.editor().line());
      terminal.editor().start_line(80);
    }
  }
  EXPECT_EQ(entered, (std::vector<std::string>{"3", "6", "7"}));
  EXPECT_FALSE(terminal.editor().in_paste());
}

// Keys that come in one read are drawn once: the screen's cursor ends where the editor's is.
TEST(LineEditor, KeysReadTogetherLeaveTheCursorInPlace) {
  const std::string digits = "1234567890123456789012345";
  const struct {
    int width;
    std::string keys;
    std::string_view row;
    int column;
  } cases[] = {
      {80, "abc\x1b[D", "abc", 2},
      {80, "abc\x02\x02x", "axbc", 2},
      {80, "12345\x01", "12345", 0},
      {80, "1234\x01\x06\x06\x0b", "12", 2},
      {80, "\xe6\xbc\xa2\xe5\xad\x97\x02", "\xe6\xbc\xa2\xe5\xad\x97", 2},
      {80,
       "1\xe9"
       "2\x02",
       "1?2", 2},
      {10, digits + "\x01", "123456789", 0},
      {10, digits + "\x02\x02", "678901234", 8},
  };
  for (const auto& typed : cases) {
    EditorOnScreen terminal(typed.width);
    terminal.type("9\x15");  // a row drawn before
    terminal.type_together(typed.keys);
    EXPECT_EQ(terminal.screen().row(0), typed.row) << testing::PrintToString(typed.keys);
    EXPECT_EQ(terminal.screen().cursor_column(), typed.column)
        << testing::PrintToString(typed.keys);
    EXPECT_EQ(terminal.screen().unknown(), "");
  }
}

TEST(LineEditor, KnowsWhenAPasteIsOpen) {
  EditorOnScreen terminal;
  EXPECT_FALSE(terminal.editor().in_paste());
  terminal.type("\x1b[200~3 6");
  EXPECT_TRUE(terminal.editor().in_paste());
  EXPECT_EQ(terminal.type("\r"), LineState::ended);
  // After the line, bytes are only looked through for the paste's end.
  for (char byte : std::string_view("7\r0\r\x1b[201")) terminal.editor().discard(byte);
  EXPECT_TRUE(terminal.editor().in_paste());
  terminal.editor().discard('~');
  EXPECT_FALSE(terminal.editor().in_paste());
  EXPECT_EQ(terminal.editor().line(), "3 6");
}

TEST(LineEditor, AByteThatBeginsNoCharacterShowsAsAQuestionMark) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"1\xe9"
       "2",
       "1?2"},
      {"\xc3\xa9\xe6\xbc\xa2", "\xc3\xa9\xe6\xbc\xa2"},
      {"\xe6\xbc", "??"},
      {"\xed\xa0\x80\xe0\x80\x80", "??????"},
      {"\xf4\x90\x80\x80\xf0\x9f\x98\x80", "????\xf0\x9f\x98\x80"},
      {"a\x80\xbf\xc0\xc1\xf5\xffz", "a??????z"},
  };
  for (const auto& text : cases) {
    EXPECT_EQ(screen_text(text.text), text.shown) << testing::PrintToString(std::string(text.text));
    EXPECT_EQ(text_columns(text.text), text_columns(text.shown));
  }
}

TEST(LineEditor, ALineHoldsAtMost4095Bytes) {
  EditorOnScreen terminal;
  terminal.type(std::string(5000, '7'));
  terminal.type("\x7f\xc3\xa9");  // two bytes where one is free
  const std::string& line = terminal.editor().line();
  EXPECT_TRUE(line == std::string(LineEditor::max_line_bytes - 1, '7')) << line.size();
  EXPECT_EQ(terminal.type("\x7f\xc3\xa9\r"), LineState::ended);
  EXPECT_EQ(line.size(), LineEditor::max_line_bytes);
  EXPECT_EQ(line.substr(line.size() - 3), "7\xc3\xa9");
}

// A capital of more bytes, or a piece of the kill ring, that would make the line longer than it
// may be changes nothing.
TEST(LineEditor, ACaseChangeOrAltYStaysWithinTheLongestLine) {
  const std::string turned_a = "\xc9\x90";  // U+0250, whose capital has three bytes
  const std::string full(LineEditor::max_line_bytes - 2, '7');
  EditorOnScreen terminal;
  terminal.type(full + turned_a + "\x02\x1bu");
  EXPECT_EQ(terminal.editor().line(), full + turned_a);
  EXPECT_EQ(terminal.editor().cursor(), full.size());
  terminal.type("\x7f\x1bu");  // one byte freed: the capital fits
  EXPECT_EQ(terminal.editor().line(), full.substr(1) + "\xe2\xb1\xaf");

  EditorOnScreen ring;
  ring.type("12\x17" + std::string(LineEditor::max_line_bytes - 3, '7') + "\x17" + "9\x17");
  // Alt-Y after Ctrl-Y: the piece before, of 4092 bytes, does not fit in place of 9.
  ring.type(std::string(LineEditor::max_line_bytes - 2, '5') + "\x19\x1by");
  EXPECT_EQ(ring.editor().line(), std::string(LineEditor::max_line_bytes - 2, '5') + "9");
}

// A count shows before the line while it is typed, and goes with the key after it. Repeated
// text that would make the line longer than it may be is not typed, nor are spaces that
// Backspace would leave when overwriting.
TEST(Count, IsShownWhileTypedAndRepeatsTheKeyWithinTheLongestLine) {
  EditorOnScreen terminal;
  terminal.type(
      "12\x1b"
      "2");
  EXPECT_EQ(terminal.screen().row(0), "(arg: 2) 12");
  EXPECT_EQ(terminal.screen().cursor_column(), 11);
  terminal.type("3");
  EXPECT_EQ(terminal.screen().row(0), "(arg: 23) 12");
  terminal.type("\x1b");  // an Escape begun: readline shows the line alone
  EXPECT_EQ(terminal.screen().row(0), "12");
  terminal.type("4.");
  EXPECT_EQ(terminal.editor().line(), "12" + std::string(234, '.'));

  EditorOnScreen full;
  full.type(
      "\x1b"
      "4096.");
  EXPECT_EQ(full.editor().line(), "");
  full.type(
      "\x1b"
      "4095.");
  EXPECT_EQ(full.editor().line(), std::string(LineEditor::max_line_bytes, '.'));

  EditorOnScreen overwriting;
  overwriting.type(
      "12\x1b[D\x1b[2~\x1b"
      "999999\x7f");  // a million columns of spaces
  EXPECT_EQ(overwriting.editor().line(), "12");
}

// A negative count quotes that many keys, each once, and the line is drawn after the last.
TEST(Count, NegativeQuotesThatManyKeysAndDrawsTheLineAfterTheLast) {
  EditorOnScreen terminal;
  terminal.type("1\x1b-3\x16\x02");
  EXPECT_EQ(terminal.screen().row(0), "1");
  terminal.type("\x1b[D");  // Left's Escape is quoted, and its `[`; its `D` is typed
  EXPECT_EQ(terminal.editor().line(), "1\x02\x1b[D");
  EXPECT_EQ(terminal.screen().row(0), "1^B^[[D");

  // A byte that cuts a UTF-8 character short comes with it, as a key of its own: the run of
  // quotes ends at the character, and the byte acts, a NUL setting the mark.
  EditorOnScreen cut;
  cut.type("\x1b-3\x16\xdc" + std::string(2, '\0'));
  EXPECT_EQ(cut.editor().line(), "\xdc");
}

TEST(LineEditor, TypingAtTheEndWritesWhatATerminalWouldEcho) {
  LineEditor editor;
  editor.start_line(80);
  for (char key : std::string_view("6 7\r")) editor.take(key);
  EXPECT_EQ(editor.screen_update(), "6 7\r\n");
}

TEST(LineEditor, TheInputEndsOnAnEmptyRow) {
  // Keys read together are drawn together, after the last of them.
  LineEditor editor;
  editor.start_line(80);
  screen::Screen screen;
  editor.take('6');
  screen.show(editor.screen_update());
  EXPECT_EQ(editor.take('\x7f'), LineState::editing);
  EXPECT_EQ(editor.take('\x04'), LineState::input_ended);
  screen.show(editor.screen_update());
  EXPECT_EQ(screen.text(), "");
}

TEST(LineEditor, TERMSaysWhetherTheScreenCanBeDrawnOn) {
  EXPECT_FALSE(terminal_can_edit(nullptr));
  EXPECT_FALSE(terminal_can_edit(""));
  EXPECT_FALSE(terminal_can_edit("dumb"));
  EXPECT_TRUE(terminal_can_edit("xterm"));
  EXPECT_TRUE(terminal_can_edit("linux"));
}

// History: lines entered in this session, walked with Up and Down.
EditorOnScreen with_history() {
  EditorOnScreen terminal;
  terminal.enter("3");
  terminal.enter("6");
  return terminal;
}

class History : public testing::Test {
 protected:
  const std::string& line() { return terminal_.editor().line(); }
  EditorOnScreen terminal_ = with_history();
};

TEST(HistoryWalk, UpAndDownWalkTheLinesEntered) {
  const struct {
    std::string_view keys;
    std::string_view line;
  } cases[] = {{"\x1b[A", "6"},       {"\x10", "6"},
               {"\x1b[A\x1b[A", "3"}, {"\x1bOA\x1bOA\x1bOA", "3"},
               {"\x10\x10\x0e", "6"}, {"\x10\x1b[B\x1b[B", ""},
               {"\x1bOA\x1bOB", ""}};
  for (const auto& walk : cases) {
    EditorOnScreen terminal = with_history();
    terminal.type(walk.keys);
    EXPECT_EQ(terminal.editor().line(), walk.line)
        << testing::PrintToString(std::string(walk.keys));
    EXPECT_EQ(terminal.editor().cursor(), walk.line.size());
    EXPECT_EQ(terminal.screen().row(terminal.screen().cursor_row()), walk.line);
  }
}

TEST_F(History, ALinePartlyTypedIsKeptWhileWalkingAway) {
  terminal_.type("12\x02\x1b[A\x1b[A");
  EXPECT_EQ(line(), "3");
  terminal_.type("\x1b[B\x1b[B");
  EXPECT_EQ(line(), "12");
  terminal_.type("\r");
  EXPECT_EQ(terminal_.choices(), (std::deque<std::string>{"3", "6", "12"}));
}

TEST_F(History, BlankLinesAndRepeatsAreNotKept) {
  for (std::string_view text : {"", "   ", "6"}) terminal_.enter(text);
  terminal_.enter("\x10");  // the line before, recalled and entered again
  EXPECT_EQ(terminal_.choices(), (std::deque<std::string>{"3", "6"}));
}

TEST_F(History, KeepsOnlyTheNewestLines) {
  for (int line = 0; line < 150; ++line) terminal_.enter(std::to_string(line));
  const std::deque<std::string>& history = terminal_.choices();
  ASSERT_EQ(history.size(), LineEditor::max_history_lines);
  EXPECT_EQ(history.front(), "50");
  EXPECT_EQ(history.back(), "149");
}

// The menu's choices and the numbers are kept apart: a session of 3, 6 and 7, then 4, 8 and 2.
TEST(HistoryPerQuestion, UpAtTheMenuRecallsChoicesAndAtANumberNumbers) {
  EditorOnScreen terminal;
  for (std::string_view choice : {"3", "4"}) {
    terminal.enter(choice, terminal.choices());
    for (std::string_view number : {"6", "7"}) terminal.enter(number, terminal.numbers());
  }
  EXPECT_EQ(terminal.choices(), (std::deque<std::string>{"3", "4"}));
  EXPECT_EQ(terminal.numbers(), (std::deque<std::string>{"6", "7", "6", "7"}));
  terminal.begin(terminal.choices());
  terminal.type("\x1b[A");
  EXPECT_EQ(terminal.editor().line(), "4");
  terminal.type("\x1b[A\x1b[A");
  EXPECT_EQ(terminal.editor().line(), "3");
  terminal.begin(terminal.numbers());
  terminal.type("\x1b[A");
  EXPECT_EQ(terminal.editor().line(), "7");
  terminal.type("\x1b[A\x1b[A\x1b[A\x1b[A");
  EXPECT_EQ(terminal.editor().line(), "6");
}

// Ctrl-R searches the lines of the question asked, newest first, as the row shows.
TEST(HistorySearch, FindsAsTypedAndTakesTheLineAsAKeySays) {
  const std::string ctrl_r = "\x12";
  const struct {
    std::string keys;
    std::string_view row;  // as the screen shows it
    std::string_view line;
    std::size_t cursor;
    LineState state;
  } cases[] = {
      {ctrl_r, "(reverse-i-search)'':", "", 0, LineState::editing},
      {ctrl_r + "1", "(reverse-i-search)'1': 1234", "", 0, LineState::editing},
      {ctrl_r + "34", "(reverse-i-search)'34': 1234", "", 0, LineState::editing},
      {ctrl_r + "34" + ctrl_r, "(reverse-i-search)'34': 345", "", 0, LineState::editing},
      {ctrl_r + "1" + ctrl_r, "(reverse-i-search)'1': 12", "", 0, LineState::editing},
      {ctrl_r + "1" + ctrl_r + ctrl_r, "(failed reverse-i-search)'1': 12", "", 0,
       LineState::editing},
      {ctrl_r + "7", "(failed reverse-i-search)'7':", "", 0, LineState::editing},
      {ctrl_r + "345\x7f", "(reverse-i-search)'34': 1234", "", 0, LineState::editing},
      // Enter enters the line found; a move or another key takes it to edit; Ctrl-G gives
      // back the line as it was.
      {ctrl_r + "34\r", "1234", "1234", 2, LineState::ended},
      {ctrl_r + "34\x1b[C", "1234", "1234", 3, LineState::editing},
      {ctrl_r + "34\x02x", "1x234", "1x234", 2, LineState::editing},
      {"5" + ctrl_r + "34\x07", "5", "5", 1, LineState::editing},
      {"5" + ctrl_r + "7\r", "5", "5", 1, LineState::ended},
  };
  for (const auto& search : cases) {
    EditorOnScreen terminal;
    for (std::string_view number : {"12", "345", "1234", "9"}) {
      terminal.enter(number, terminal.numbers());
    }
    const LineState state = terminal.type(search.keys);
    const std::string name = testing::PrintToString(search.keys);
    EXPECT_EQ(state, search.state) << name;
    EXPECT_EQ(
        terminal.screen().row(terminal.screen().cursor_row() - (state == LineState::ended ? 1 : 0)),
        search.row)
        << name;
    if (state == LineState::editing && search.line.empty()) continue;
    EXPECT_EQ(terminal.editor().line(), search.line) << name;
    EXPECT_EQ(terminal.editor().cursor(), search.cursor) << name;
  }
}

TEST(HistorySearch, PutsTheCursorOnTheMatchAndEscapeTakesTheLine) {
  EditorOnScreen terminal;
  for (std::string_view number : {"12", "1234", "9"}) terminal.enter(number, terminal.numbers());
  terminal.type(
      "\x12"
      "23");
  EXPECT_EQ(terminal.screen().cursor_column(), std::string("(reverse-i-search)'23': 1").size());
  terminal.type("\x1b");
  EXPECT_EQ(terminal.pause(), LineState::editing);
  EXPECT_EQ(terminal.screen().row(terminal.screen().cursor_row()), "1234");
  EXPECT_EQ(terminal.editor().cursor(), 1);
  EXPECT_EQ(terminal.screen().cursor_column(), 1);
  // Down from the line found goes on to the one after it.
  terminal.type("\x1b[B");
  EXPECT_EQ(terminal.editor().line(), "9");
}

TEST(ClearScreen, DrawsThePromptAndTheLineAtTheTop) {
  const struct {
    std::string prompt;
    std::string screen;
  } cases[] = {
      {"Press (1) for addition\nPress (0) to EXIT\n\n",
       "Press (1) for addition\nPress (0) to EXIT\n\n12"},
      {"-MULTIPLICATION-\nWhat is the first number?\n",
       "-MULTIPLICATION-\nWhat is the first number?\n12"},
      {"What is the second number?\n", "What is the second number?\n12"},
      // Control characters are dropped, so that a prompt cannot move the cursor or ring.
      {"a\x07\x1b[2Jb\n", "a[2Jb\n12"},
      {"", "12"},
  };
  for (const auto& asked : cases) {
    LineEditor editor;
    screen::Screen screen;
    screen.show("earlier lines\r\n");
    calc::History choices;
    editor.ask(choices, asked.prompt);
    editor.start_line(80);
    for (char key : std::string_view("12\x02\x0c")) editor.take(key);
    screen.show(editor.screen_update());
    EXPECT_EQ(screen.text(), asked.screen);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.scrollback_clears(), 0);
    EXPECT_EQ(screen.unknown(), "");
  }
}

// Alt-Ctrl-L draws as Ctrl-L does, and clears the scrollback first, with a count too (where
// Ctrl-L only draws the line again) and in a search.
TEST(ClearScreen, AltControlLClearsTheScrollbackToo) {
  for (const std::string_view keys : {"12\x02\x1b\x0c",
                                      "12\x02\x1b"
                                      "2\x1b\x0c",
                                      "12\x02\x12\x1b\x0c"}) {
    LineEditor editor;
    screen::Screen screen;
    screen.show("earlier lines\r\n");
    calc::History numbers;
    editor.ask(numbers, "What is the number?\n");
    editor.start_line(80);
    for (char key : keys) editor.take(key);
    screen.show(editor.screen_update());
    EXPECT_EQ(screen.row(0), "What is the number?") << testing::PrintToString(keys);
    EXPECT_EQ(screen.scrollback_clears(), 1) << testing::PrintToString(keys);
    EXPECT_EQ(screen.unknown(), "");
  }
}

// A line wider than the screen: the part around the cursor is in view, the last column
// never used, so that the terminal never wraps the row.
TEST(LongLine, ShowsThePartAroundTheCursor) {
  const std::string digits = "1234567890123456789012345";
  const std::string wide = "\xe6\xbc\xa2\xe5\xad\x97\xe6\xbc\xa2\xe5\xad\x97";  // 8 columns
  const std::string star = "\xe2\xad\x90";                                      // U+2B50
  const auto stars = [&](int count) {
    std::string row;
    for (int made = 0; made < count; ++made) row += star;
    return row;
  };
  const struct {
    int width;
    std::string keys;
    std::string row;
    int column;
  } cases[] = {
      {10, digits, "89012345", 8},
      {10, digits + "\x01", "123456789", 0},
      {10, digits + "\x01\x05", "89012345", 8},
      {10, digits + "\x01" + std::string(10, '\x06'), "345678901", 8},
      {10, digits + "\x01" + std::string(10, '\x06') + std::string(9, '\x02'), "234567890", 0},
      {10, digits + "\x01" + std::string(10, '\x06') + "\x0b", "34567890", 8},
      {10, digits + "\x15", "", 0},
      {6, wide, "\xe6\xbc\xa2\xe5\xad\x97", 4},
      {6, wide + "\x01", "\xe6\xbc\xa2\xe5\xad\x97", 0},
      {6, wide + "\x01\x06\x06", "\xe5\xad\x97\xe6\xbc\xa2", 2},
      // Emoji drawn two columns wide, and marks that take none.
      {80, star + "12\x01", star + "12", 0},
      {80, star + "12\x02", star + "12", 3},
      {80, stars(50), stars(39), 78},
      {80, stars(50) + "\x01", stars(39), 0},
      {80, "\xe2\xac\x9b\xf0\x9f\xab\xa0\xf0\x9f\x9f\xa0\xf0\x9f\x80\x84\xf0\x9f\x88\x81\x01\x06",
       "\xe2\xac\x9b\xf0\x9f\xab\xa0\xf0\x9f\x9f\xa0\xf0\x9f\x80\x84\xf0\x9f\x88\x81", 2},
      {80, "\xe3\x81\x8b\xe3\x82\x99\xd8\xa8\xd9\x8b\x02",
       "\xe3\x81\x8b\xe3\x82\x99\xd8\xa8\xd9\x8b", 2},
  };
  for (const auto& view : cases) {
    EditorOnScreen terminal(view.width);
    terminal.type(view.keys);
    EXPECT_EQ(terminal.screen().row(0), view.row) << testing::PrintToString(view.keys);
    EXPECT_EQ(terminal.screen().cursor_column(), view.column) << testing::PrintToString(view.keys);
    EXPECT_EQ(terminal.screen().cursor_row(), 0);
    EXPECT_EQ(terminal.screen().unknown(), "");
  }
}

TEST(LongLine, IsShownWholeOnceEntered) {
  EditorOnScreen terminal(10);
  terminal.type("1234567890123456789012345\x01\r");
  EXPECT_EQ(terminal.screen().text(), "1234567890\n1234567890\n12345\n");
}

TEST(Screen, IsDrawnAnewAfterARedraw) {
  EditorOnScreen terminal(20);
  terminal.type("6 * 7");
  screen::Screen other(12);
  other.show("[1]+ Stopped\r\n");
  terminal.editor().redraw(12);
  other.show(terminal.editor().screen_update());
  EXPECT_EQ(other.text(), "[1]+ Stopped\n6 * 7");
  EXPECT_EQ(other.cursor_column(), 5);
}

// A terminal that reflows its rows (tmux, VTE, kitty) wraps the row drawn for a wider window
// onto the rows below as the window narrows: drawn again for the new width, the row clears
// them, so the screen shows the question and the line alone.
TEST(Screen, ARowDrawnAgainForANarrowerWindowClearsWhatItsReflowLeftBelow) {
  const std::string digits = "12345678901234567890123456789012345678901234567890";
  const struct {
    std::string keys;
    std::string row;  // at the new width
    int width;
    int column;
  } cases[] = {
      {digits + "\x01", digits.substr(0, 39), 40, 0},  // the cursor at its start
      {digits + "\x01" + std::string(10, '\x06'), digits.substr(0, 39), 40, 10},
      {digits + "\x01", digits.substr(0, 19), 20, 0},  // onto three rows
      {"123\x01", "1", 2, 0},
  };
  for (const auto& narrowed : cases) {
    LineEditor editor;
    screen::Screen screen(80);
    screen.show("What is the first number?\r\n");
    editor.start_line(80);
    for (char key : narrowed.keys) editor.take(key);
    screen.show(editor.screen_update());
    screen.reflow(narrowed.width);
    editor.redraw(narrowed.width);
    screen.show(editor.screen_update());
    const std::string name =
        testing::PrintToString(narrowed.keys) + " at " + std::to_string(narrowed.width);
    screen::Screen question_alone(80);  // the question as the reflow leaves it
    question_alone.show("What is the first number?\r\n");
    question_alone.reflow(narrowed.width);
    EXPECT_EQ(screen.whole_text(), question_alone.text() + narrowed.row) << name;
    EXPECT_EQ(screen.row(screen.cursor_row()), narrowed.row) << name;
    EXPECT_EQ(screen.cursor_column(), narrowed.column) << name;
    EXPECT_EQ(screen.unknown(), "") << name;
  }
}

// At the same width, as after a stop, the row is drawn again alone, as before.
TEST(Screen, ARowDrawnAgainAtTheSameWidthClearsOnlyItself) {
  LineEditor editor;
  editor.start_line(80);
  for (char key : std::string_view("12\x01")) editor.take(key);
  editor.screen_update();
  editor.redraw(80);
  EXPECT_EQ(editor.screen_update(), "\r12\x1b[K\x1b[2D");
  editor.redraw(60);
  EXPECT_EQ(editor.screen_update(), "\r12\x1b[J\x1b[2D");
}

// Key by key against readline (bash's `read -e`): the row and the cursor after every key, at a
// number, with numbers entered before. A key left empty is a pause longer than the key patience.
// The screen shows no blanks at a row's end.
struct KeyStep {
  std::string_view key;
  std::string_view row;  // as the screen shows it: outside a search, the line
  std::size_t cursor;    // the cursor's column in it; after Enter, the line handed on is the row
  std::optional<KeyPress> console_key = {};  // a key pressed at a Windows console, for `key`
};

struct KeyByKeyCase {
  std::string_view name;
  std::vector<std::string_view> entered;  // numbers entered before, oldest first
  std::string_view typed;                 // the line typed before the first step
  std::vector<KeyStep> steps;
};

void PrintTo(const KeyByKeyCase& keys, std::ostream* out) {
  *out << keys.name;
}

constexpr std::string_view no_key_for_a_while;

class KeyByKey : public testing::TestWithParam<KeyByKeyCase> {};

TEST_P(KeyByKey, ShowsThisRowAndCursorAfterEveryKey) {
  EditorOnScreen terminal;
  for (std::string_view number : GetParam().entered) terminal.enter(number, terminal.numbers());
  terminal.begin(terminal.numbers());
  terminal.type(GetParam().typed);
  std::string keys = testing::PrintToString(std::string(GetParam().typed));
  for (const KeyStep& step : GetParam().steps) {
    const LineState state = step.console_key   ? terminal.press(*step.console_key)
                            : step.key.empty() ? terminal.pause()
                                               : terminal.type(step.key);
    keys += " " + (step.console_key   ? "the console's key " + std::string(step.key)
                   : step.key.empty() ? std::string("pause")
                                      : testing::PrintToString(std::string(step.key)));
    const screen::Screen& screen = terminal.screen();
    if (state == LineState::ended) {
      EXPECT_EQ(terminal.editor().line(), step.row) << keys;
      EXPECT_EQ(screen.row(screen.cursor_row() - 1), step.row) << keys;
      terminal.begin(terminal.numbers());
      continue;
    }
    ASSERT_EQ(state, LineState::editing) << keys;
    EXPECT_EQ(screen.row(screen.cursor_row()),
              step.row.substr(0, step.row.find_last_not_of(' ') + 1))
        << keys;
    EXPECT_EQ(screen.cursor_column(), static_cast<int>(step.cursor)) << keys;
    // Outside a search, and the text Alt-P reads after its colon, the row is the line itself.
    if (!step.row.starts_with("(") && !step.row.starts_with(":")) {
      EXPECT_EQ(terminal.editor().line(), step.row) << keys;
      EXPECT_EQ(terminal.editor().cursor(), step.cursor) << keys;
    }
  }
  EXPECT_EQ(terminal.screen().unknown(), "");
}

std::string key_by_key_name(const testing::TestParamInfo<KeyByKeyCase>& keys) {
  return std::string(keys.param.name);
}

const std::string_view ctrl_r = "\x12";

// Where readline's way is taken.
INSTANTIATE_TEST_SUITE_P(
    AsReadline, KeyByKey,
    testing::Values(
        // A delete that finds nothing to delete leaves what Ctrl-Y puts back as it was.
        KeyByKeyCase{"CtrlWAtTheStartKeepsWhatCtrlYPutsBack",
                     {},
                     "12 34",
                     {{"\x17", "12 ", 3},
                      {"\x01", "12 ", 0},
                      {"\x17", "12 ", 0},
                      {"\x05", "12 ", 3},
                      {"\x19", "12 34", 5}}},
        KeyByKeyCase{"CtrlUAtTheStartKeepsWhatCtrlYPutsBack",
                     {},
                     "12 34",
                     {{"\x17", "12 ", 3},
                      {"\x01", "12 ", 0},
                      {"\x15", "12 ", 0},
                      {"\x05", "12 ", 3},
                      {"\x19", "12 34", 5}}},
        KeyByKeyCase{"AltBackspaceAtTheStartKeepsWhatCtrlYPutsBack",
                     {},
                     "12 34",
                     {{"\x17", "12 ", 3},
                      {"\x01", "12 ", 0},
                      {"\x1b\x7f", "12 ", 0},
                      {"\x05", "12 ", 3},
                      {"\x19", "12 34", 5}}},
        KeyByKeyCase{"CtrlKAtTheEndKeepsWhatCtrlYPutsBack",
                     {},
                     "12 34",
                     {{"\x01", "12 34", 0},
                      {"\x1b"
                       "d",
                       " 34", 0},
                      {"\x05", " 34", 3},
                      {"\x0b", " 34", 3},
                      {"\x01", " 34", 0},
                      {"\x19", "12 34", 2}}},
        KeyByKeyCase{"AltDAtTheEndKeepsWhatCtrlYPutsBack",
                     {},
                     "12 34",
                     {{"\x01", "12 34", 0},
                      {"\x1b"
                       "d",
                       " 34", 0},
                      {"\x05", " 34", 3},
                      {"\x1b"
                       "d",
                       " 34", 3},
                      {"\x19", " 3412", 5}}},
        // Nor does it begin a run of deletes: the next delete's piece is its own.
        KeyByKeyCase{"ADeleteOfNothingBeginsNoRun",
                     {},
                     "12 34",
                     {{"\x17", "12 ", 3},
                      {"\x01", "12 ", 0},
                      {"\x17", "12 ", 0},
                      {"\x1b"
                       "d",
                       " ", 0},
                      {"\x05", " ", 1},
                      {"\x19", " 12", 3}}},
        // Ctrl-R again passes over older answers that are the same as the match shown.
        KeyByKeyCase{"CtrlRAgainPassesOverARepeatOfTheMatch",
                     {"4", "345", "12", "345"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"4", "(reverse-i-search)'4': 345", 24},
                      {ctrl_r, "(reverse-i-search)'4': 4", 23},
                      {ctrl_r, "(failed reverse-i-search)'4': 4", 30},
                      {"\r", "4", 0}}},
        KeyByKeyCase{"CtrlRAgainFailsWhenOnlyRepeatsOfTheMatchAreLeft",
                     {"345", "12", "345"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"4", "(reverse-i-search)'4': 345", 24},
                      {ctrl_r, "(failed reverse-i-search)'4': 345", 31},
                      {ctrl_r, "(failed reverse-i-search)'4': 345", 31},
                      {"\r", "345", 0}}},
        KeyByKeyCase{"CtrlRAgainLooksEarlierInTheMatchFirst",
                     {"44", "12", "44"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"4", "(reverse-i-search)'4': 44", 24},
                      {ctrl_r, "(reverse-i-search)'4': 44", 23},
                      {ctrl_r, "(failed reverse-i-search)'4': 44", 30},
                      {"\r", "44", 0}}}),
    key_by_key_name);

// Escape pressed alone, then after any pause a key that has an Alt binding: that Alt key, as
// readline takes it, for terminals whose Alt sends no Escape. Any other key acts as itself.
INSTANTIATE_TEST_SUITE_P(
    EscapeThenAKey, KeyByKey,
    testing::Values(
        KeyByKeyCase{"B",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"b", "12 34", 3}}},
        KeyByKeyCase{"F",
                     {},
                     "12 34",
                     {{"\x01", "12 34", 0},
                      {"\x1b", "12 34", 0},
                      {no_key_for_a_while, "12 34", 0},
                      {"f", "12 34", 2}}},
        KeyByKeyCase{"D",
                     {},
                     "12 34",
                     {{"\x01", "12 34", 0},
                      {"\x1b", "12 34", 0},
                      {no_key_for_a_while, "12 34", 0},
                      {"d", " 34", 0}}},
        KeyByKeyCase{"Backspace",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x7f", "12 ", 3}}},
        KeyByKeyCase{"CtrlH",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x08", "12 ", 3}}},
        KeyByKeyCase{
            "Left",
            {},
            "12 34",
            {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x1b[D", "12 34", 3}}},
        KeyByKeyCase{"Right",
                     {},
                     "12 34",
                     {{"\x01", "12 34", 0},
                      {"\x1b", "12 34", 0},
                      {no_key_for_a_while, "12 34", 0},
                      {"\x1b[C", "12 34", 2}}},
        KeyByKeyCase{"CapitalB",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"B", "12 34", 3}}},
        // Pauses make no difference; the letter's Alt key is taken once.
        KeyByKeyCase{"BAfterLongPauses",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5},
                      {no_key_for_a_while, "12 34", 5},
                      {no_key_for_a_while, "12 34", 5},
                      {"b", "12 34", 3},
                      {"b", "12 b34", 4}}},
        // Escape alone twice is Escape twice, as in readline: the key after it acts as itself.
        KeyByKeyCase{"BAfterEscapeAloneTwice",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5},
                      {no_key_for_a_while, "12 34", 5},
                      {"\x1b", "12 34", 5},
                      {no_key_for_a_while, "12 34", 5},
                      {"b", "12 34b", 6}}},
        // Other keys act as themselves.
        KeyByKeyCase{"X",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"x", "12 34x", 6}}},
        KeyByKeyCase{
            "CtrlB",
            {},
            "12 34",
            {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x02", "12 34", 4}}},
        KeyByKeyCase{
            "Home",
            {},
            "12 34",
            {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x1b[H", "12 34", 0}}},
        KeyByKeyCase{"Up",
                     {"6"},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\x1b[A", "6", 1}}},
        KeyByKeyCase{"Enter",
                     {},
                     "12 34",
                     {{"\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"\r", "12 34", 0}}},
        // Escape twice is no Escape alone.
        KeyByKeyCase{
            "BAfterEscapeTwice",
            {},
            "12 34",
            {{"\x1b\x1b", "12 34", 5}, {no_key_for_a_while, "12 34", 5}, {"b", "12 34b", 6}}},
        // Escape alone ends a search, and takes the line found; the key after it acts as itself.
        KeyByKeyCase{"BAfterEscapeEndsASearch",
                     {"345"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"3", "(reverse-i-search)'3': 345", 23},
                      {"\x1b", "(reverse-i-search)'3': 345", 23},
                      {no_key_for_a_while, "345", 0},
                      {"b", "b345", 1}}}),
    key_by_key_name);

// st's Delete is ESC [ P; its Ctrl-Delete, ESC [ M, begins an X10 mouse report, which is one
// only when the report's three bytes come with it.
INSTANTIATE_TEST_SUITE_P(
    StsKeys, KeyByKey,
    testing::Values(
        KeyByKeyCase{
            "Delete", {}, "123", {{"\x01", "123", 0}, {"\x1b[P", "23", 0}, {"\x1b[P", "3", 0}}},
        KeyByKeyCase{"CtrlDeleteThenKeys",
                     {},
                     "12",
                     {{"\x1b[M", "12", 2},
                      {no_key_for_a_while, "12", 2},
                      {"3", "123", 3},
                      {"4", "1234", 4},
                      {"5", "12345", 5},
                      {"\x02", "12345", 4}}},
        KeyByKeyCase{"AMouseReport", {}, "12", {{"\x1b[M !!", "12", 2}, {"3", "123", 3}}},
        KeyByKeyCase{"AMouseReportCutShort",
                     {},
                     "12",
                     {{"\x1b[M !", "12", 2}, {no_key_for_a_while, "12", 2}, {"3", "123", 3}}}),
    key_by_key_name);

const std::string_view alt_less = "\x1b<";
const std::string_view alt_greater = "\x1b>";
const std::string_view page_up = "\x1b[5~";
const std::string_view page_down = "\x1b[6~";
const std::string_view alt_dot = "\x1b.";
const std::string_view alt_ctrl_y = "\x1b\x19";
const std::string_view ctrl_s = "\x13";
const std::string_view alt_p = "\x1bp";
const std::string_view alt_n = "\x1bn";

// The history beyond Up and Down: the oldest answer and back, answers found by their start,
// and words of earlier answers put in the line.
INSTANTIATE_TEST_SUITE_P(
    HistoryBeyondUpAndDown, KeyByKey,
    testing::Values(
        KeyByKeyCase{"OldestAndBackToTheLineTyped",
                     {"12", "23", "31"},
                     "9",
                     {{alt_less, "12", 2},
                      {alt_less, "12", 2},
                      {"\x02", "12", 1},
                      {alt_greater, "9", 1},
                      {"\x02", "9", 0},
                      {alt_greater, "9", 0}}},
        // Page Up and Page Down seek the text that stood before the cursor at the first of
        // them, and pass over an answer the same as the one found last.
        KeyByKeyCase{"ByTheStart",
                     {"15", "12", "3", "12"},
                     "1",
                     {{page_up, "12", 1},
                      {page_up, "15", 1},
                      {page_up, "15", 1},
                      {page_down, "12", 1},
                      {page_down, "12", 1},
                      {"4", "142", 2},
                      {page_up, "142", 2}}},
        KeyByKeyCase{"ByTheStartBeforeTheCursor",
                     {"31", "23", "25"},
                     "24",
                     {{"\x02", "24", 1}, {page_up, "25", 1}, {page_up, "23", 1}}},
        KeyByKeyCase{"ByTheStartOfNothingIsUpAndDown",
                     {"12", "23"},
                     "7",
                     {{"\x01", "7", 0},
                      {page_up, "23", 2},
                      {page_up, "12", 2},
                      {page_down, "23", 2},
                      {page_down, "7", 1}}},
        KeyByKeyCase{"ByTheStartFindsNone", {"12"}, "7", {{page_up, "7", 1}, {page_down, "7", 1}}},
        // Alt-. again takes its word out and puts in the one before; past the oldest, none.
        KeyByKeyCase{"LastWords",
                     {" 4 5 ", "6  7"},
                     "1 ",
                     {{alt_dot, "1 7", 3},
                      {alt_dot, "1 5", 3},
                      {alt_dot, "1 ", 2},
                      {"\x1b_", "1 ", 2},
                      {"\x02", "1 ", 1},
                      {"\x1b_", "17 ", 2}}},
        KeyByKeyCase{"LastWordOfTheAnswerBeforeTheOneShown",
                     {"12", "23", "31"},
                     "",
                     {{"\x10", "31", 2}, {alt_dot, "3123", 4}, {"\x1f", "31", 2}}},
        KeyByKeyCase{"SecondWords",
                     {"4 5 6", "7"},
                     "",
                     {{alt_ctrl_y, "", 0},
                      {"\x10", "7", 1},
                      {alt_ctrl_y, "75", 2},
                      {alt_ctrl_y, "755", 3},
                      {alt_dot, "7556", 4},
                      {alt_dot, "755", 3}}},
        // Ctrl-S searches forward and fails at the line being typed; Ctrl-R then turns it
        // round from the line the scan came to last, as readline does.
        KeyByKeyCase{"SearchesForward",
                     {"12", "23", "31"},
                     "",
                     {{alt_less, "12", 2},
                      {ctrl_s, "(i-search)'': 12", 16},
                      {"3", "(i-search)'3': 23", 16},
                      {ctrl_s, "(i-search)'3': 31", 15},
                      {ctrl_s, "(failed i-search)'3': 31", 22},
                      {ctrl_r, "(reverse-i-search)'3': 23", 24},
                      {"\r", "23", 0}}},
        KeyByKeyCase{"SearchTurnsRoundWhereItStands",
                     {"12", "23", "31"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"2", "(reverse-i-search)'2': 23", 23},
                      {ctrl_s, "(i-search)'2': 23", 15},
                      {ctrl_s, "(failed i-search)'2': 23", 22},
                      {ctrl_r, "(reverse-i-search)'2': 12", 24}}},
        // Alt-P and Alt-N read a text after a colon, then seek it; an empty text seeks the
        // last again, on from the answer it found.
        KeyByKeyCase{"SeeksATextTypedInFull",
                     {"12", "23", "31"},
                     "7",
                     {{alt_p, ":", 1},
                      {"3", ":3", 2},
                      {"\r", "31", 0},
                      {alt_p, ":", 1},
                      {"\r", "23", 1},  // on the text found
                      {alt_p, ":", 1},
                      {"\r", "23", 0},  // none found: at the start
                      {alt_n, ":", 1},
                      {"\r", "31", 0}}},
        // The text sought again is found in the answer shown itself, which it shows.
        KeyByKeyCase{"SeekingAgainFindsTheAnswerShown",
                     {"12", "23", "31"},
                     "",
                     {{alt_p, ":", 1},
                      {"2", ":2", 2},
                      {"\r", "23", 0},
                      {"\x1b[A", "31", 2},
                      {"\x1b[A", "23", 2},
                      {"\x1b[A", "12", 2},
                      {alt_p, ":", 1},
                      {"\r", "12", 1}}},
        KeyByKeyCase{"TheTextSoughtEdited",
                     {"12", "23", "31"},
                     "",
                     {{alt_p, ":", 1},
                      {"12", ":12", 3},
                      {"\x7f", ":1", 2},
                      {" 3", ":1 3", 4},
                      {"\x17", ":1 ", 3},
                      {"\x15", ":", 1},
                      {"2", ":2", 2},
                      {"\x02", ":2", 2},
                      {"\r", "23", 0},
                      {"\x1f", "2", 1}}},
        KeyByKeyCase{"SeekingCancelled",
                     {"12"},
                     "56",
                     {{"\x02", "56", 1},
                      {alt_p, ":", 1},
                      {"2", ":2", 2},
                      {"\x07", "56", 1},
                      {alt_p, ":", 1},
                      {"\x7f", "56", 1},
                      {alt_p, ":", 1},
                      {"9", ":9", 2},
                      {"\r", "56", 0}}},
        KeyByKeyCase{"NothingToSeek",
                     {"12"},
                     "5",
                     {{alt_p, ":", 1}, {"\r", ":", 1}, {"6", ":6", 2}, {"\r", "6", 0}}}),
    key_by_key_name);

// A Windows console's Escape: kill-whole-line, which kills the whole line wherever the cursor
// stands, onto the kill ring, after what a run of kills took; in a search it only ends the
// search, and in the text Alt-P seeks it empties that.
KeyStep windows_escape(std::string_view row, std::size_t cursor) {
  return {"Escape", row, cursor, KeyPress{KeyName::escape, modifier::none, {}}};
}

INSTANTIATE_TEST_SUITE_P(WindowsEscape, KeyByKey,
                         testing::Values(KeyByKeyCase{"EmptiesTheLineAndCtrlYBringsItBack",
                                                      {},
                                                      "12 34",
                                                      {{"\x02\x02", "12 34", 3},
                                                       windows_escape("", 0),
                                                       windows_escape("", 0),
                                                       {"\x19", "12 34", 5}}},
                                         KeyByKeyCase{"IsUndoneWithTheCursorWhereItStood",
                                                      {},
                                                      "12 34",
                                                      {{"\x02", "12 34", 4},
                                                       windows_escape("", 0),
                                                       {"\x1f", "12 34", 4}}},
                                         KeyByKeyCase{"AfterCtrlKJoinsItsRunAfterWhatCtrlKTook",
                                                      {},
                                                      "12 34",
                                                      {{"\x02\x02", "12 34", 3},
                                                       {"\x0b", "12 ", 3},
                                                       windows_escape("", 0),
                                                       {"\x19", "3412 ", 5}}},
                                         KeyByKeyCase{"EndsASearchKeepingTheLineFound",
                                                      {"12", "34"},
                                                      "",
                                                      {{ctrl_r, "(reverse-i-search)'':", 22},
                                                       {"1", "(reverse-i-search)'1': 12", 23},
                                                       windows_escape("12", 0),
                                                       {"5", "512", 1}}},
                                         KeyByKeyCase{"EmptiesTheTextSought",
                                                      {"12", "34"},
                                                      "9",
                                                      {{alt_p, ":", 1},
                                                       {"34", ":34", 3},
                                                       windows_escape(":", 1),
                                                       {"1", ":1", 2},
                                                       {"\r", "12", 0}}}),
                         key_by_key_name);

// The editor's own rules, where it differs from readline on purpose (the README lists them).
INSTANTIATE_TEST_SUITE_P(
    OwnRules, KeyByKey,
    testing::Values(
        // A run of deletes goes on through one that deletes nothing (readline ends it there,
        // and Ctrl-Y puts back " ").
        KeyByKeyCase{"ARunOfDeletesGoesOnThroughOneOfNothing",
                     {},
                     "b ",
                     {{"\x01", "b ", 0},
                      {"\x1b"
                       "d",
                       " ", 0},
                      {"\x17", " ", 0},
                      {"\x1b"
                       "d",
                       "", 0},
                      {"\x19", "b ", 2}}},
        // Undo puts the cursor back where it stood before the change (readline: after what
        // the undo put back, or where what it took out began).
        KeyByKeyCase{
            "UndoPutsTheCursorBackWhereItWas", {}, "12", {{"\x14", "21", 2}, {"\x1f", "12", 2}}},
        KeyByKeyCase{"UndoOfCtrlKPutsTheCursorBackWhereItWas",
                     {},
                     "123",
                     {{"\x02", "123", 2},
                      {"\x02", "123", 1},
                      {"\x0b", "1", 1},
                      {"\x01", "1", 0},
                      {"\x1f", "123", 1}}},
        // Characters are undone together only when typed one right after another (readline
        // joins a character typed where the last insertion ended, whatever came between).
        KeyByKeyCase{"AKeyBetweenCharactersPartsTheirUndo",
                     {},
                     "2",
                     {{"\x04", "2", 1}, {"3", "23", 2}, {"\x1f", "2", 1}, {"\x1f", "", 0}}},
        KeyByKeyCase{"AMoveThereAndBackPartsTheirUndo",
                     {},
                     "1",
                     {{"\x02", "1", 0}, {"\x06", "1", 1}, {"2", "12", 2}, {"\x1f", "1", 1}}},
        // However long a run of typing, one undo takes it all (readline: 20 characters a step).
        KeyByKeyCase{
            "ALongRunOfTypingIsUndoneAtOnce", {}, "123456789012345678901", {{"\x1f", "", 0}}},
        // Backspace down to an empty search text gives back the line as before the search,
        // and Enter enters it (readline fails, showing the line found last, and enters that).
        KeyByKeyCase{"BackspaceToAnEmptySearchGivesBackTheLine",
                     {"345"},
                     "5",
                     {{ctrl_r, "(reverse-i-search)'': 5", 23},
                      {"3", "(reverse-i-search)'3': 345", 23},
                      {"\x7f", "(reverse-i-search)'': 5", 23},
                      {"\r", "5", 0}}},
        // Backspace after a failed search finds the shorter text anew from the newest answer,
        // as it found it when typed (readline goes on from the older match it had reached).
        KeyByKeyCase{"BackspaceAfterAFailedSearchFindsFromTheNewest",
                     {"31", "34"},
                     "",
                     {{ctrl_r, "(reverse-i-search)'':", 22},
                      {"3", "(reverse-i-search)'3': 34", 23},
                      {ctrl_r, "(reverse-i-search)'3': 31", 23},
                      {"9", "(failed reverse-i-search)'39': 31", 31},
                      {"\x7f", "(reverse-i-search)'3': 34", 23}}},
        // An edit to a recalled answer, left without entering it, is gone at the next line:
        // the history shows answers as entered (readline keeps the edit).
        KeyByKeyCase{"AnEditToARecalledAnswerIsNotKept",
                     {"6", "7"},
                     "",
                     {{"\x10", "7", 1},
                      {"\x7f", "", 0},
                      {"8", "8", 1},
                      {"\x0e", "", 0},
                      {"5", "5", 1},
                      {"\r", "5", 0},
                      {"\x10", "5", 1},
                      {"\x10", "7", 1},
                      {"\x10", "6", 1}}}),
    key_by_key_name);

// A terminal sends a mouse report whole, so its bytes are waited for only briefly: keys typed
// after st's Ctrl-Delete, which sends its start alone, are taken as typed. After an Escape the
// rest of a key is waited for a little longer; any other key begun, however long it takes.
TEST(KeyPatience, OnlyAnEscapeAndAMouseReportAreWaitedForBriefly) {
  EditorOnScreen terminal;
  terminal.type("12\x1b");
  EXPECT_TRUE(terminal.editor().in_key());
  EXPECT_EQ(terminal.editor().key_patience(), LineEditor::key_patience_milliseconds);
  terminal.type("[");
  EXPECT_FALSE(terminal.editor().in_key());
  terminal.type("M");
  EXPECT_TRUE(terminal.editor().in_key());
  EXPECT_LE(terminal.editor().key_patience(), 10);
  terminal.type(" !!");
  EXPECT_FALSE(terminal.editor().in_key());
  // After Escape pressed alone, the key after it is waited for without end.
  terminal.type("\x1b");
  terminal.pause();
  EXPECT_FALSE(terminal.editor().in_key());
  for (const std::string_view begun :
       {"\x1bO", "\x1b[1;", "\x1b[[", "\xe6\xbc", "\x1b[200~1\x1b[2"}) {
    EditorOnScreen typed;
    typed.type(begun);
    EXPECT_FALSE(typed.editor().in_key()) << testing::PrintToString(std::string(begun));
  }
}

// Slips an editor's developer could make that the rows above would let through.

// Every digit and letter is part of a word, from the first of each range to the last; the
// characters just outside those ranges separate words.
TEST(WordsAtTheirEdges, EveryDigitAndLetterIsPartOfAWord) {
  for (const char word_character : std::string_view("09azAZ")) {
    const std::string text = std::string("5 2") + word_character + "1";
    EditorOnScreen terminal;
    terminal.type(text + "\x1b\x7f");  // Alt-Backspace
    EXPECT_EQ(terminal.editor().line(), "5 ") << text;
    terminal.type(text.substr(2) +
                  "\x01\x1b"
                  "f\x1b"
                  "f");  // Home, Alt-F twice
    EXPECT_EQ(terminal.editor().cursor(), text.size()) << text;
  }
  for (const char separator : std::string_view("/:@[`{")) {
    const std::string text = std::string("5") + separator + "2";
    EditorOnScreen terminal;
    terminal.type(text + "\x1b\x7f");
    EXPECT_EQ(terminal.editor().line(), text.substr(0, 2)) << text;
    terminal.type(
        "2\x01\x1b"
        "f");
    EXPECT_EQ(terminal.editor().cursor(), 1) << text;
  }
}

// Ctrl-X Ctrl-U undoes the last change, as Ctrl-_ does, not deleting to the start as Ctrl-U.
INSTANTIATE_TEST_SUITE_P(UndoAChangeInsideTheLine, Keys,
                         testing::Values(EditCase{"125\x02"
                                                  "0\x18\x15",
                                                  "125", 2},
                                         EditCase{"125\x02"
                                                  "0\x1f",
                                                  "125", 2},
                                         EditCase{"125\x02"
                                                  "0\x18\x15\x18\x15",
                                                  "", 0},
                                         EditCase{"12 34\x17\x18\x15", "12 34", 5}));

// As the end of a long line comes into view, the row takes in as much before it as fits: after
// every key, the text's last 28 columns, or all of it once it fits, in a row 30 wide.
TEST(LongLine, DeletingAtTheEndBringsBackWhatFits) {
  const std::string digits = "1234567890123456789012345678901234567890";
  EditorOnScreen terminal(30);
  terminal.type(digits);
  for (std::size_t length = digits.size() - 1; length >= 25; --length) {
    terminal.type("\x7f");
    const std::size_t shown = std::min<std::size_t>(length, 28);
    EXPECT_EQ(terminal.screen().row(0), digits.substr(length - shown, shown)) << length;
    EXPECT_EQ(terminal.screen().cursor_column(), shown) << length;
  }
  const struct {
    std::string keys;
    std::string row;
    int column;
  } cases[] = {
      {digits + std::string(15, '\x7f'), digits.substr(0, 25), 25},
      {digits + "\x02\x02\x02\x0b", digits.substr(9, 28), 28},
      {digits.substr(0, 20) + " " + digits.substr(0, 19) + "\x17", digits.substr(0, 20), 21},
  };
  for (const auto& view : cases) {
    for (const bool together : {false, true}) {
      EditorOnScreen typed(30);
      if (together) {
        typed.type_together(view.keys);
      } else {
        typed.type(view.keys);
      }
      const std::string name = testing::PrintToString(view.keys) + (together ? " together" : "");
      EXPECT_EQ(typed.screen().row(0), view.row) << name;
      EXPECT_EQ(typed.screen().cursor_column(), view.column) << name;
      EXPECT_EQ(typed.screen().unknown(), "") << name;
    }
  }
}

// Ctrl-R Ctrl-R at a new line searches again for the text of the search before, as bash does.
TEST(HistorySearch, CtrlRTwiceAtTheNextLineSearchesForTheLastTextAgain) {
  EditorOnScreen terminal;
  for (std::string_view number : {"12", "1234", "345"}) terminal.enter(number, terminal.numbers());
  terminal.enter(
      "\x12"
      "4",
      terminal.numbers());  // finds 345 and enters it
  EXPECT_EQ(terminal.numbers(), (std::deque<std::string>{"12", "1234", "345"}));
  const auto row = [&terminal] { return terminal.screen().row(terminal.screen().cursor_row()); };
  terminal.type("\x12");
  EXPECT_EQ(row(), "(reverse-i-search)'':");
  terminal.type("\x12");
  EXPECT_EQ(row(), "(reverse-i-search)'4': 345");
  terminal.type("\x12");
  EXPECT_EQ(row(), "(reverse-i-search)'4': 1234");
  EXPECT_EQ(terminal.type("\r"), LineState::ended);
  EXPECT_EQ(terminal.editor().line(), "1234");
}

// The mark: 0 until set; Ctrl-X Ctrl-X swaps it with the cursor. Insertions leave it, kills
// and Ctrl-Y move it as readline does, and it stays within the line.
INSTANTIATE_TEST_SUITE_P(Mark, Keys,
                         testing::Values(EditCase{"123\x18\x18", "123", 0},
                                         EditCase{"123\x18\x18"
                                                  "9\x18\x18",
                                                  "9123", 3},
                                         EditCase{"ab\x02\x1b \x01\x18\x18", "ab", 1},  // Alt-Space
                                         EditCase{"ab\0\x01\x18\x18"sv, "ab", 2},  // Ctrl-Space
                                         EditCase{"12345\x1b \x7f\x7f\x01\x18\x18", "123", 3},
                                         // Alt-D marks the cursor even where it kills nothing.
                                         EditCase{"12 34\x01\x1b \x05\x1b"
                                                  "d\x01\x18\x18",
                                                  "12 34", 5},
                                         // Ctrl-Y marks the start of what it puts back.
                                         EditCase{"12 34\x17\x01\x19\x18\x18", "3412 ", 0},
                                         // A mark left within a character by a delete before it.
                                         EditCase{"a\xc3\xa9\x02\x1b \x01\x1b[3~\x18\x18",
                                                  "\xc3\xa9", 2},
                                         // Ctrl-T takes out one character, then puts it back.
                                         EditCase{"12\x1b \x14\x01\x18\x18", "21", 1},
                                         // Deletes bring the mark back within the line, so a
                                         // character typed after them does not leave it beyond.
                                         EditCase{"123\0\x7f\x7f"
                                                  "9\x18\x18"
                                                  "5"sv,
                                                  "159", 2},
                                         // Ctrl-W and Ctrl-U leave the mark where they leave the
                                         // cursor.
                                         EditCase{"12 34\x17\x01\x18\x18"
                                                  "5",
                                                  "12 5", 4},
                                         EditCase{"12 34\0\x02\x02\x15\x05\x18\x18"
                                                  "5"sv,
                                                  "534", 1}));

// Ctrl-] and Alt-Ctrl-]: onto the character typed next, after the cursor or before it.
INSTANTIATE_TEST_SUITE_P(
    CharacterSearch, Keys,
    testing::Values(EditCase{"12345\x01\x1d"
                             "3",
                             "12345", 2},
                    EditCase{"1212\x01\x1d"
                             "1",
                             "1212", 2},  // the character under the cursor is passed over
                    EditCase{"12\x01\x1d"
                             "9",
                             "12", 0},
                    EditCase{"12\x1d"
                             "1",
                             "12", 2},  // from the end, nothing after
                    EditCase{"12321\x1b\x1d"
                             "2",
                             "12321", 3},
                    EditCase{"12321\x02\x1b\x1d"
                             "1",
                             "12321", 0},
                    EditCase{"12\x01\x1b\x1d"
                             "1",
                             "12", 0},
                    EditCase{"1\xe2\x82\xac"
                             "2\xe2\x82\xac\x01\x1d\xe2\x82\xac",
                             "1\xe2\x82\xac"
                             "2\xe2\x82\xac",
                             1},
                    // The key after it is read as typed: Left's Escape is searched for, and
                    // the rest of Left goes into the line.
                    EditCase{"12\x01\x1d\x1b[D", "[D12", 2}));

// Alt-R: the line as it was, a new line empty.
INSTANTIATE_TEST_SUITE_P(Revert, Keys,
                         testing::Values(EditCase{"123\x1br", "", 0}, EditCase{"1\x02"
                                                                               "23\x1b\x12",
                                                                               "", 0}));

// Insert: characters typed overwrite; Backspace leaves spaces, but at the end.
INSTANTIATE_TEST_SUITE_P(Overwrite, Keys,
                         testing::Values(EditCase{"12345\x01\x1b[2~98", "98345", 2},
                                         EditCase{"12\x1b[2~34", "1234", 4},
                                         EditCase{"12345\x02\x02\x1b[2~\x7f\x7f", "1  45", 1},
                                         EditCase{"123\x1b[2~\x7f\x08", "1", 1},
                                         EditCase{"123\x01\x1b[2~\x1b[2~9", "9123", 1},
                                         EditCase{"123\x01\x1b[4h9", "923", 1},  // st's Insert
                                         EditCase{"1\xe2\x82\xac"
                                                  "2\x01\x06\x1b[2~5",
                                                  "152", 2},
                                         // Ctrl-V inserts, even when overwriting, as readline does.
                                         EditCase{"12\x01\x1b[2~\x16"
                                                  "5",
                                                  "512", 1}));

// A key bound to nothing cancels a count, as Ctrl-G and Ctrl-X Ctrl-G do: the digit after it
// is typed once.
INSTANTIATE_TEST_SUITE_P(CountCancelled, Keys,
                         testing::Values(EditCase{"1\x1b"
                                                  "3\x07"
                                                  "2",
                                                  "12", 2},
                                         EditCase{"1\x1b"
                                                  "3\x18\x07"
                                                  "2",
                                                  "12", 2},
                                         EditCase{"1\x1b"
                                                  "3\x1bj2",
                                                  "12", 2},  // Alt-J
                                         EditCase{"1\x1b"
                                                  "3\x0f"
                                                  "2",
                                                  "12", 2},  // Ctrl-O
                                         EditCase{"1\x1b"
                                                  "3\x18"
                                                  "a2",
                                                  "12",
                                                  2},  // Ctrl-X then a key it begins none with
                                         EditCase{"1\x1b"
                                                  "3\x1b[15~2",
                                                  "12", 2},  // F5
                                         EditCase{"1\x1b"
                                                  "3\x1b[ @2",
                                                  "12", 2},  // a sequence no key sends
                                         EditCase{"1\x1b"
                                                  "3\x1b\xc3\xa9"
                                                  "2",
                                                  "12", 2}));  // Alt-é

// Alt-Ctrl-G outside a search does nothing, as Ctrl-G does.
INSTANTIATE_TEST_SUITE_P(Abort, Keys,
                         testing::Values(EditCase{"12\x1b\x07"
                                                  "3\x07",
                                                  "123", 3}));

TEST(Overwrite, EachLineBeginsInserting) {
  EditorOnScreen terminal;
  terminal.enter("1\x1b[2~");
  terminal.type(
      "23\x01"
      "4");
  EXPECT_EQ(terminal.editor().line(), "423");
}

TEST_F(History, RevertGivesBackTheAnswerRecalledAndTheMarkIsAtItsStart) {
  terminal_.type("12\x1b \x1b[A");
  terminal_.type("\x18\x18");
  EXPECT_EQ(terminal_.editor().cursor(), 0);
  terminal_.type(
      "\x7f"
      "7\x05\x7f\x7f"
      "8\x1br");
  EXPECT_EQ(line(), "6");
}

// Whichever key shows another line of the history, its mark is at its start: never left at a
// place beyond a shorter line, where Ctrl-X Ctrl-X would put the cursor.
TEST(Mark, IsAtTheStartOfEveryLineTheHistoryShows) {
  for (std::string_view shown : {"\x1b[A", "\x1b<", "\x1b<\x1b>"}) {
    EditorOnScreen terminal = with_history();
    terminal.type("1234567890\x00");
    terminal.type(shown);
    terminal.type("\x18\x18");
    EXPECT_EQ(terminal.editor().cursor(), 0) << testing::PrintToString(std::string(shown));
  }
}

// Revert gives back the line as it was even once the changes kept for undo no longer reach
// back to it.
TEST(Revert, GivesBackTheLineBeyondWhatUndoKeeps) {
  EditorOnScreen terminal;
  std::string keys = "xyz";
  for (std::size_t change = 0; change < LineEditor::max_undo_bytes; ++change) keys += "a\x7f";
  terminal.type(keys);
  terminal.type("\x1br");
  EXPECT_EQ(terminal.editor().line(), "");
}

// Alt-Ctrl-G in a search: its Escape ends the search, with the line found; Ctrl-G cancels it.
TEST(HistorySearch, AltControlGKeepsTheLineFoundAndControlGGivesBackTheLine) {
  for (const auto& [keys, line] : {std::pair{"7\x12"
                                             "3\x1b\x07",
                                             "345"},
                                   std::pair{"7\x12"
                                             "3\x07",
                                             "7"}}) {
    EditorOnScreen terminal;
    terminal.enter("345", terminal.numbers());
    terminal.begin(terminal.numbers());
    terminal.type(keys);
    EXPECT_EQ(terminal.editor().line(), line) << testing::PrintToString(std::string(keys));
  }
}

// Ctrl-V and Ctrl-Q: the key typed next goes into the line as typed, a control character shown
// as readline shows it, and a tab as the spaces to the next tab stop.
TEST(QuotedInsert, PutsTheKeyTypedNextInTheLineAndShowsItAsReadlineDoes) {
  const struct {
    std::string_view keys;
    std::string_view line;
    std::string_view row;
    int column;
  } cases[] = {
      {"1\x16\x01"
       "2",
       "1\x01"
       "2",
       "1^A2", 4},
      {"1\x11\x01"
       "2\x02",
       "1\x01"
       "2",
       "1^A2", 3},
      {"ab\x11\x16", "ab\x16", "ab^V", 4},
      {"1\x16\x1b[D2", "1\x1b[D2", "1^[[D2", 6},
      {"1\x16\x7f", "1\x7f", "1^?", 3},
      {"1\x16\t2", "1\t2", "1       2", 9},
      {"1\x16\t\x16\t", "1\t\t", "1", 16},
      {"1\x16\r", "1\r", "1^M", 3},
      {"1\x16\n", "1\r", "1^M", 3},  // the terminal's LF for Enter is Enter's CR
      {"1\x16\0"sv, "1", "1", 1},    // a NUL, which readline cannot hold
      {"1\x16\xc3\xa9", "1\xc3\xa9", "1\xc3\xa9", 2},
  };
  for (const auto& quoted : cases) {
    EditorOnScreen terminal;
    terminal.type(quoted.keys);
    const std::string name = testing::PrintToString(std::string(quoted.keys));
    EXPECT_EQ(terminal.editor().line(), quoted.line) << name;
    EXPECT_EQ(terminal.screen().row(0), quoted.row) << name;
    EXPECT_EQ(terminal.screen().cursor_column(), quoted.column) << name;
    EXPECT_EQ(terminal.screen().unknown(), "") << name;
  }
}

// The line entered stays on screen as it was shown.
// A Windows console gives keys, not bytes: the key after Ctrl-V goes in as the character it
// types, without Alt, and an arrow, which types none, puts nothing in the line.
TEST(QuotedInsert, AtAWindowsConsoleTakesTheCharacterTheKeyTypes) {
  const KeyPress ctrl_v{KeyName::character, modifier::ctrl, "v"};
  EditorOnScreen terminal;
  terminal.press(ctrl_v);
  terminal.press({KeyName::character, modifier::ctrl, "a"});
  EXPECT_EQ(terminal.editor().line(), "\x01");
  terminal.press(ctrl_v);
  terminal.press({KeyName::up, modifier::none, {}});
  terminal.press({KeyName::character, modifier::none, "c"});
  EXPECT_EQ(terminal.editor().line(),
            "\x01"
            "c");
  terminal.press(ctrl_v);
  terminal.press({KeyName::character, modifier::alt, "b"});
  terminal.press(ctrl_v);
  terminal.press({KeyName::escape, modifier::none, {}});
  EXPECT_EQ(terminal.editor().line(),
            "\x01"
            "cb\x1b");
  EXPECT_EQ(terminal.editor().cursor(), 4U);
}

TEST(QuotedInsert, ALineEnteredStaysShownAsItWasEdited) {
  EditorOnScreen terminal;
  EXPECT_EQ(terminal.type("1\x16\x01\x16\t2\r"), LineState::ended);
  EXPECT_EQ(terminal.screen().row(0), "1^A     2");
}

}  // namespace
}  // namespace calc
