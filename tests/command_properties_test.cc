// The table of what each editing function is, held to what the editor does: the count a
// function takes, and the kills that go on the kill ring.
#include "calc/line_editor/command_properties.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "calc/io/streams.h"
#include "calc/line_editor/key_press.h"
#include "calc/line_editor/keymap.h"
#include "calc/line_editor/line_editor.h"

namespace calc {
namespace {

// The bytes a terminal sends for a key bound to `action`, the first in the keymap that a
// terminal sends without modifier parameters; none when there is none.
std::string key_for(KeyAction action) {
  // The named keys, as xterm sends them.
  const std::pair<KeyName, std::string_view> named[] = {
      {KeyName::up, "\x1b[A"},       {KeyName::down, "\x1b[B"},
      {KeyName::right, "\x1b[C"},    {KeyName::left, "\x1b[D"},
      {KeyName::home, "\x1b[H"},     {KeyName::end, "\x1b[F"},
      {KeyName::insert, "\x1b[2~"},  {KeyName::delete_key, "\x1b[3~"},
      {KeyName::page_up, "\x1b[5~"}, {KeyName::page_down, "\x1b[6~"},
      {KeyName::backspace, "\x7f"},  {KeyName::enter, "\r"}};
  for (const KeyBinding& binding : keymap()) {
    if (binding.action != action || (binding.modifiers & ~modifier::ctrl) != 0) continue;
    std::string key;
    if (binding.key == KeyName::character) {
      const bool ctrl = (binding.modifiers & modifier::ctrl) != 0;
      // Ctrl takes 64 from the key's code; Ctrl-Space is NUL.
      key = ctrl ? std::string(1, static_cast<char>(binding.character & 0x1F))
                 : std::string(1, binding.character);
    } else {
      if (binding.modifiers != modifier::none) continue;
      for (const auto& [name, bytes] : named) {
        if (name == binding.key) key = bytes;
      }
      if (key.empty()) continue;
    }
    const std::string_view prefix = binding.keymap == Keymap::escape   ? "\x1b"
                                    : binding.keymap == Keymap::ctrl_x ? "\x18"
                                                                       : "";
    return std::string(prefix) + key;
  }
  return {};
}

// What a line is after keys.
struct After {
  std::string line;
  std::size_t cursor;
  LineState state;
  bool operator==(const After&) const = default;
};

void PrintTo(const After& after, std::ostream* out) {
  *out << '"' << after.line << "\" at " << after.cursor << ", state "
       << static_cast<int>(after.state);
}

// Two answers in the history, a piece on the kill ring, the cursor on 34 of "12 34 56"; then
// `keys`.
After after(const std::string& keys) {
  History history{"1 + 2", "3 4 5"};
  LineEditor editor;
  editor.ask(history, {});
  editor.start_line(80);
  const std::string before =
      "7 8\x15"
      "12 34 56\x1b[D\x1b[D\x1b[D";
  for (const char byte : before) editor.take(byte);
  LineState state = LineState::editing;
  for (const char byte : keys) state = editor.take(byte);
  return After{editor.line(), editor.cursor(), state};
}

// Alt and a character, as a terminal sends it.
std::string alt(char character) {
  std::string keys = "\x1b";
  keys += character;
  return keys;
}

std::string joined(std::initializer_list<std::string_view> keys) {
  std::string all;
  for (const std::string_view key : keys) all += key;
  return all;
}

TEST(CommandProperties, AFunctionThatTakesNoCountActsOnceWhateverItIs) {
  for (const CommandProperties& row : command_rows::rows) {
    const std::string key = key_for(row.action);
    const bool once = row.count == CountUse::none || row.count == CountUse::whether_typed;
    // An Escape pressed alone goes on with the count for the key after it.
    if (!once || key.empty() || row.action == KeyAction::prefix_meta) continue;
    SCOPED_TRACE(testing::PrintToString(key));
    EXPECT_EQ(after(joined({alt('3'), key})), after(key));
  }
}

TEST(CommandProperties, AFunctionTurnedRoundIsTheOtherWaysWithTheCountNegated) {
  // Each function turned round, and the one of the other way.
  const std::pair<KeyAction, KeyAction> pairs[] = {
      {KeyAction::backward_char, KeyAction::forward_char},
      {KeyAction::next_history, KeyAction::previous_history},
      {KeyAction::backward_word, KeyAction::forward_word},
      {KeyAction::backward_kill_word, KeyAction::kill_word},
      {KeyAction::history_search_forward, KeyAction::history_search_backward},
      {KeyAction::character_search_backward, KeyAction::character_search},
  };
  std::size_t turned = 0;
  for (const CommandProperties& row : command_rows::rows) {
    if (row.count == CountUse::turned_round) ++turned;
  }
  EXPECT_EQ(turned, std::size(pairs));
  // A count and the same negated: Alt-2, Alt-- 2 and Alt-0.
  const std::pair<std::string, std::string> counts[] = {{alt('2'), joined({alt('-'), "2"})},
                                                        {joined({alt('-'), "2"}), alt('2')},
                                                        {alt('0'), alt('0')}};
  for (const auto& [action, other_way] : pairs) {
    ASSERT_EQ(properties(action).count, CountUse::turned_round);
    ASSERT_FALSE(key_for(action).empty());
    ASSERT_FALSE(key_for(other_way).empty());
    // A character search's key: the character sought.
    const std::string sought = properties(action).reads_next_key ? "3" : "";
    for (const auto& [count, negated] : counts) {
      const std::string keys = joined({count, key_for(action), sought});
      SCOPED_TRACE(testing::PrintToString(keys));
      EXPECT_EQ(after(keys), after(joined({negated, key_for(other_way), sought})));
    }
  }
}

TEST(CommandProperties, WhatAKillTakesGoesOnTheKillRingAndTheRestEndsARun) {
  for (const CommandProperties& row : command_rows::rows) {
    const std::string key = key_for(row.action);
    if (row.kill_run != KillRun::kills || key.empty()) continue;
    SCOPED_TRACE(testing::PrintToString(key));
    ASSERT_NE(after(key).line, after("").line);
    // Yank puts back what went where the cursor stood: the line as it was.
    EXPECT_EQ(after(joined({key, "\x19"})).line, "12 34 56");
  }
  // Two kills make one piece; a function between them that is no kill, two.
  EXPECT_EQ(after("\x17\x17\x19").line, "12 34 56");
  EXPECT_EQ(after("\x17\x1b[D\x17\x19").line, "12  56");
}

}  // namespace
}  // namespace calc
