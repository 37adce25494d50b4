// The edit loop over a terminal of the test's own: reads scripted with pauses, resizes and
// stops, the screen's bytes shown on a screen of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/line_editor/key_press.h"
#include "calc/line_editor/terminal.h"
#include "screen.h"

namespace calc {
namespace {

using Event = RawTerminal::Event;

// What the terminal's reads come to next, in order.
struct Step {
  enum class Kind { keys, end_of_input_key, pause, resize, stop, look, console_keys };
  Kind kind = Kind::keys;
  std::string bytes;                   // keys: what is typed
  int milliseconds = 0;                // pause: how long nothing comes
  int width = 0;                       // resize: the new width
  std::vector<KeyPress> pressed = {};  // console_keys: the keys a Windows console's record gives
};

Step keys(std::string_view bytes) {
  return {Step::Kind::keys, std::string(bytes)};
}
// Windows' Ctrl-Z, as the console's reads find it: a key of its own.
Step ctrl_z() {
  return {Step::Kind::end_of_input_key, "\x1a"};
}
Step pause(int milliseconds) {
  return {Step::Kind::pause, {}, milliseconds};
}
Step resize(int width) {
  return {Step::Kind::resize, {}, 0, width};
}
// A Windows console's record, which gives keys, not bytes; Ctrl-Z alone is the end-of-input key.
Step console_keys(std::vector<KeyPress> pressed) {
  return {Step::Kind::console_keys, {}, 0, 0, std::move(pressed)};
}
// The program stopped and resumed: raw mode is entered again, if it can be.
Step stop() {
  return {Step::Kind::stop, {}};
}
// The screen as the loop has drawn it, kept for the test.
Step look() {
  return {Step::Kind::look, {}};
}

// What the terminal saw, kept for the test after the loop and its terminal go.
struct Seen {
  screen::Screen screen{20};
  std::string read;  // every byte the loop read
  std::size_t reads = 0;
  std::vector<std::string> looks;
  bool raw_mode_can_be_entered = true;
  int raw_mode_entered = 0;  // how often raw mode was entered again after a stop
  bool restored = false;
};

// Reads as the script has them, one byte at a time as on POSIX or a step's keys at once as
// from a console's record; the end of the script is a hang-up. It brackets pastes, as a POSIX
// terminal does.
class ScriptedTerminal final : public RawTerminal {
 public:
  ScriptedTerminal(Seen& seen, std::vector<Step> script, bool one_byte_reads)
      : seen_(seen), script_(std::move(script)), one_byte_reads_(one_byte_reads) {}

  Event read(Typed& typed, int milliseconds) override {
    while (next_ < script_.size()) {
      Step& step = script_[next_];
      switch (step.kind) {
        case Step::Kind::pause:
          if (milliseconds != forever && milliseconds < step.milliseconds) {
            step.milliseconds -= milliseconds;
            return Event::timed_out;
          }
          ++next_;
          continue;
        case Step::Kind::look:
          seen_.looks.push_back(seen_.screen.whole_text());
          ++next_;
          continue;
        case Step::Kind::resize:
          seen_.screen.reflow(step.width);
          ++next_;
          return Event::resized;
        case Step::Kind::stop:
          seen_.screen.show("\r\n[1]+ Stopped\r\n");  // as a shell tells it
          ++next_;
          ++seen_.raw_mode_entered;
          return seen_.raw_mode_can_be_entered ? Event::resumed : Event::resumed_without_raw_mode;
        case Step::Kind::console_keys: {
          const bool ctrl_z = step.pressed.size() == 1 && step.pressed[0].character == "z" &&
                              step.pressed[0].modifiers == modifier::ctrl;
          typed.keys.insert(typed.keys.end(), step.pressed.begin(), step.pressed.end());
          ++seen_.reads;
          ++next_;
          return ctrl_z ? Event::end_of_input_key : Event::keys;
        }
        case Step::Kind::keys:
        case Step::Kind::end_of_input_key: {
          const bool whole_key = taken_ == 0;
          const std::size_t count = one_byte_reads_ ? 1 : step.bytes.size() - taken_;
          const std::string got = step.bytes.substr(taken_, count);
          typed.bytes += got;
          seen_.read += got;
          ++seen_.reads;
          taken_ += got.size();
          if (taken_ == step.bytes.size()) {
            taken_ = 0;
            ++next_;
          }
          return step.kind == Step::Kind::end_of_input_key && whole_key ? Event::end_of_input_key
                                                                        : Event::keys;
        }
      }
    }
    return milliseconds == forever ? Event::hung_up : Event::timed_out;
  }

  int width() override { return seen_.screen.width(); }
  void write(std::string_view update) override { seen_.screen.show(update); }
  void restore_terminal(LineEditor& editor) override {
    drop_rest_of_paste(*this, editor);
    seen_.restored = true;
  }

 private:
  Seen& seen_;
  std::vector<Step> script_;
  bool one_byte_reads_;
  std::size_t next_ = 0;   // the step the next read comes to
  std::size_t taken_ = 0;  // of its keys, those read already
};

// The input as it comes, once raw mode cannot be entered again.
class AsTyped final : public ByteSource {
 public:
  long read_some(char* bytes, std::size_t size) override {
    const std::string_view as_typed = "as typed";
    const std::size_t count = std::min(size, as_typed.size());
    as_typed.copy(bytes, count);
    return static_cast<long>(count);
  }
};

// The edit loop over a scripted terminal.
class Loop {
 public:
  explicit Loop(std::vector<Step> script, bool one_byte_reads = true)
      : loop_(std::make_unique<EditLoop>(
            std::make_unique<ScriptedTerminal>(seen_, std::move(script), one_byte_reads),
            std::make_unique<AsTyped>())) {}

  // One read of at most `size` bytes: what it gave, "<end>" at the end of input.
  std::string read(std::size_t size = 100) {
    std::string bytes(size, '\0');
    const long count = loop_->read_some(bytes.data(), size);
    if (count == 0) return "<end>";
    if (count < 0) return "<error>";
    bytes.resize(static_cast<std::size_t>(count));
    return bytes;
  }

  EditLoop& loop() { return *loop_; }
  void end() { loop_.reset(); }
  Seen& seen() { return seen_; }

 private:
  Seen seen_;
  std::unique_ptr<EditLoop> loop_;
};

struct KeyCase {
  std::string_view name;
  std::vector<Step> script;
  std::string line;  // the lines handed out
};

void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class SplitKeys : public testing::TestWithParam<KeyCase> {};

// The rest of a key is waited for across reads and pauses, but for an Escape's: a pause longer
// than the key patience after it is an Escape pressed alone.
TEST_P(SplitKeys, ActAsTheKeyTyped) {
  for (const bool one_byte_reads : {true, false}) {
    Loop loop(GetParam().script, one_byte_reads);
    std::string lines;
    for (std::string line = loop.read(); line != "<end>"; line = loop.read()) lines += line;
    EXPECT_EQ(lines, GetParam().line) << (one_byte_reads ? "one byte a read" : "a key a read");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loop, SplitKeys,
    testing::Values(
        KeyCase{"LeftAcrossReads", {keys("12\x1b"), keys("["), keys("D3\r")}, "132\n"},
        KeyCase{
            "LeftAcrossAPauseAfterItsStart", {keys("12\x1b["), pause(1000), keys("D3\r")}, "132\n"},
        KeyCase{"LeftAcrossAPauseShorterThanThePatience",
                {keys("12\x1b"), pause(LineEditor::key_patience_milliseconds - 10), keys("[D3\r")},
                "132\n"},
        // The Escape ends the search, and the key after it acts as itself.
        KeyCase{"EscapeAloneThenAPauseInASearch",
                {keys("12\r\x12"
                      "1\x1b"),
                 pause(LineEditor::key_patience_milliseconds + 10), keys("3\r")},
                "12\n312\n"},
        KeyCase{"AMouseReportsStartAloneThenAPause",
                {keys("1\x1b[M"), pause(LineEditor::mouse_report_patience_milliseconds + 5),
                 keys("2\r")},
                "12\n"}),
    [](const testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

TEST(Loop, KeysTypedBeyondALineAreTheNextLinesAndOnlyReadAsFarAsTheLineNeeds) {
  Loop byte_by_byte({keys("12\r34\r")}, true);
  EXPECT_EQ(byte_by_byte.read(), "12\n");
  EXPECT_EQ(byte_by_byte.seen().read, "12\r");
  EXPECT_EQ(byte_by_byte.read(), "34\n");

  Loop together({keys("12\r34\r")}, false);
  EXPECT_EQ(together.read(), "12\n");
  const std::size_t reads = together.seen().reads;
  EXPECT_EQ(together.read(), "34\n");
  EXPECT_EQ(together.seen().reads, reads);  // the line came from the bytes kept
  EXPECT_EQ(together.seen().screen.text(), "12\n34\n");
}

// A console's keys reach the editor as keys, the console's own among them, and those beyond a
// line are the next line's; Ctrl-Z alone on an empty line, then Enter, ends the input.
TEST(Loop, TakesAConsolesKeysAsKeys) {
  const auto typed = [](std::string_view character) {
    return KeyPress{KeyName::character, modifier::none, std::string(character)};
  };
  const KeyPress enter{KeyName::enter, modifier::none, {}};
  const KeyPress ctrl_z{KeyName::character, modifier::ctrl, "z"};
  Loop loop({console_keys({typed("1"), typed("2")}),
             console_keys({KeyPress{KeyName::escape, modifier::none, {}}}),
             console_keys({typed("3"), enter, typed("4"), enter}), console_keys({ctrl_z}),
             console_keys({enter})});
  EXPECT_EQ(loop.read(), "3\n");
  const std::size_t reads = loop.seen().reads;
  EXPECT_EQ(loop.read(), "4\n");
  EXPECT_EQ(loop.seen().reads, reads);  // the line came from the keys kept
  EXPECT_EQ(loop.read(), "<end>");
}

TEST(Loop, ALineIsDrawnAgainAtTheNewWidthAfterAResize) {
  const std::string digits = "123456789012345678901234567890";
  Loop loop(
      {keys(digits + "\x01"), pause(1000), look(), resize(10), pause(1000), look(), keys("\r")});
  EXPECT_EQ(loop.read(), digits + "\n");
  ASSERT_EQ(loop.seen().looks.size(), 2U);
  EXPECT_EQ(loop.seen().looks[0], digits.substr(0, 19));
  EXPECT_EQ(loop.seen().looks[1], digits.substr(0, 9));
  EXPECT_EQ(loop.seen().screen.unknown(), "");
}

TEST(Loop, AStopRedrawsTheLineOnceRawModeIsEnteredAgain) {
  Loop loop({keys("12"), pause(1000), stop(), keys("3\r")});
  EXPECT_EQ(loop.read(), "123\n");
  EXPECT_EQ(loop.seen().raw_mode_entered, 1);
  EXPECT_EQ(loop.seen().screen.text(), "12\n[1]+ Stopped\n123\n");
}

// Without raw mode the text typed so far is the line, and the input is read as it comes.
TEST(Loop, AStopAfterWhichRawModeCannotBeEnteredAgainEndsTheEditing) {
  Loop loop({keys("12"), stop(), keys("3\r")});
  loop.seen().raw_mode_can_be_entered = false;
  EXPECT_EQ(loop.read(), "12");
  EXPECT_EQ(loop.read(), "as typed");
  EXPECT_EQ(loop.seen().raw_mode_entered, 1);
}

TEST(Loop, EndsTheInputOnCtrlDOnAnEmptyLineOrAHangUp) {
  const struct {
    std::vector<Step> script;
    std::string line;
  } cases[] = {
      {{keys("\x04")}, "<end>"},
      {{keys("1\x7f\x04")}, "<end>"},
      {{keys("1\x04\r")}, "1\n"},  // Ctrl-D deletes nothing at the end of a line with text
      {{keys("12")}, "12"},        // a hang-up: the text typed so far
      {{}, "<end>"},
      // Windows' Ctrl-Z, on an empty line, then Enter.
      {{ctrl_z(), keys("\r")}, "<end>"},
      {{keys("1\x7f"), ctrl_z(), keys("\r")}, "<end>"},
      {{ctrl_z(), keys("1\x7f\r")}, "\n"},  // the line held text since
      {{keys("1"), ctrl_z(), keys("\x7f\r")}, "\n"},
      {{keys("\x1b"), ctrl_z(), keys("\r")}, "\n"},  // within another key's bytes
  };
  for (const auto& ending : cases) {
    Loop loop(ending.script);
    EXPECT_EQ(loop.read(), ending.line) << testing::PrintToString(loop.seen().read);
  }
}

TEST(Loop, HandsOutTheLineInPiecesToASmallBuffer) {
  Loop loop({keys("12345\r"), keys("6\r")});
  EXPECT_EQ(loop.read(2), "12");
  EXPECT_EQ(loop.read(2), "34");
  EXPECT_EQ(loop.read(2), "5\n");
  EXPECT_EQ(loop.seen().read, "12345\r");
  EXPECT_EQ(loop.read(2), "6\n");
}

TEST(Loop, DrawsThePromptAskedWithOnCtrlLAndRecallsTheQuestionsOwnLines) {
  History choices;
  History numbers;
  Loop loop({keys("7\r"), keys("\x1b[A\r"), keys("\x1b[A\x0c"), pause(1000), look(), keys("\r")});
  const std::vector<std::string_view> number = {"-ADDITION-", "The first number?"};
  loop.loop().ask(numbers, number);
  EXPECT_EQ(loop.read(), "7\n");
  loop.loop().ask(choices, std::vector<std::string_view>{"Press (0) to EXIT"});
  EXPECT_EQ(loop.read(), "\n");  // no choice entered before
  loop.loop().ask(numbers, number);
  EXPECT_EQ(loop.read(), "7\n");
  ASSERT_EQ(loop.seen().looks.size(), 1U);
  EXPECT_EQ(loop.seen().looks[0], "-ADDITION-\nThe first number?\n7");
}

// A blank line answers nothing, and the calculator reads on for the same question without
// asking it again: Ctrl-L on the next line still draws its prompt.
TEST(Loop, DrawsThePromptAgainOnALineAfterABlankOne) {
  History numbers;
  Loop loop({keys("\r"), keys("\x0c"), pause(1000), look(), keys("5\r")});
  loop.loop().ask(numbers, std::vector<std::string_view>{"The second number?"});
  EXPECT_EQ(loop.read(), "\n");
  EXPECT_EQ(loop.read(), "5\n");
  ASSERT_EQ(loop.seen().looks.size(), 1U);
  EXPECT_EQ(loop.seen().looks[0], "The second number?\n");
}

// A paste is the program's whole: the rest of one begun in its last line is read and dropped
// as the loop goes, up to its end marker and no further.
TEST(Loop, GoingDropsTheRestOfAPasteAndRestoresTheTerminal) {
  Loop loop({keys("\x1b[200~12\r34\x1b[201~56")});
  EXPECT_EQ(loop.read(), "12\n");
  EXPECT_FALSE(loop.seen().restored);
  loop.end();
  EXPECT_EQ(loop.seen().read, "\x1b[200~12\r34\x1b[201~");
  EXPECT_TRUE(loop.seen().restored);
}

}  // namespace
}  // namespace calc
