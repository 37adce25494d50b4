// A Windows console's key records, as Windows and wine send them, turned into keys, and the
// functions those keys run there, the console's own keys laid over the keymap.
#include "calc/line_editor/windows_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/key_reader.h"

namespace calc {

// A key in a failure's message.
void PrintTo(const KeyPress& key, std::ostream* out);
// gtest finds this by argument-dependent lookup, so it has to stay in calc beside KeyPress rather
// than in the unnamed namespace below. The name prints as its enum number and the modifiers as
// their combined bits. PrintToString quotes the character and escapes unprintable bytes, so an
// empty character shows as "" and a stray control byte stays visible.
void PrintTo(const KeyPress& key, std::ostream* out) {
  *out << "key " << static_cast<int>(key.name) << " with " << key.modifiers << " "
       << testing::PrintToString(key.character);
}

namespace {

using console_control::enhanced_key;
using console_control::left_alt;
using console_control::left_ctrl;
using console_control::right_alt;
using console_control::right_ctrl;
using console_control::shift;

// Windows' virtual-key codes the records below use.
constexpr std::uint16_t backspace = 0x08;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t enter = 0x0D;
// shift_key is the code of the key itself, while shift above is a bit of a record's state.
// Pressing Shift alone takes both, as in down(shift_key, 0, shift).
constexpr std::uint16_t shift_key = 0x10;
// One code stands here for either Ctrl key, and one below for either Alt key. Which side is held
// is told by the state's left and right bits.
constexpr std::uint16_t ctrl_key = 0x11;
constexpr std::uint16_t alt_key = 0x12;
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t page_up = 0x21;
constexpr std::uint16_t page_down = 0x22;
constexpr std::uint16_t end = 0x23;
constexpr std::uint16_t home = 0x24;
constexpr std::uint16_t left = 0x25;
// Named up_key, and down_key likewise, because up and down are the functions below that build
// records.
constexpr std::uint16_t up_key = 0x26;
constexpr std::uint16_t right = 0x27;
constexpr std::uint16_t down_key = 0x28;
constexpr std::uint16_t insert = 0x2D;
constexpr std::uint16_t delete_key = 0x2E;
// A letter's code is its ASCII capital whether or not Shift is held. Its case comes from the
// record's character: the same key_a goes with u'a', with u'A' and, under Ctrl, with 0x01.
constexpr std::uint16_t key_a = 0x41;
constexpr std::uint16_t key_b = 0x42;
constexpr std::uint16_t key_d = 0x44;
constexpr std::uint16_t key_q = 0x51;
constexpr std::uint16_t key_r = 0x52;
constexpr std::uint16_t key_z = 0x5A;
// The same number as ASCII 'a', so a virtual key must not be read as a character. The key's digit
// is not in the records below either, which carry character 0 for it while Alt is held.
constexpr std::uint16_t numpad_1 = 0x61;
constexpr std::uint16_t numpad_3 = 0x63;
constexpr std::uint16_t f1 = 0x70;
constexpr std::uint16_t f4 = 0x73;
constexpr std::uint16_t f5 = 0x74;
constexpr std::uint16_t f8 = 0x77;
constexpr std::uint16_t f10 = 0x79;
constexpr std::uint16_t f11 = 0x7A;
constexpr std::uint16_t f12 = 0x7B;
constexpr std::uint16_t key_e_acute = 0xDE;  // é on a French layout's own key

// The halves follow from UTF-16: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give 0xD800
// + 0x3D = 0xD83D, and whose lower ten bits 0x200 give 0xDC00 + 0x200 = 0xDE00.
constexpr char16_t grinning_high = 0xD83D;  // U+1F600 😀
constexpr char16_t grinning_low = 0xDE00;
// A valid second half, but not this emoji's: after grinning_high it would make U+1F400. A
// translator that took it from a key-up would therefore give a visibly different character, not
// the same one by luck.
constexpr char16_t other_low = 0xDC00;
constexpr std::string_view grinning = "\xf0\x9f\x98\x80";
// U+FFFD in UTF-8, expected wherever half of a surrogate pair is left without its other half.
constexpr std::string_view replacement = "\xef\xbf\xbd";

// The fields are filled by position, so their order must match ConsoleKeyRecord's. A character of
// 0 means the key types nothing, and a state of 0 that no modifier is held.
ConsoleKeyRecord down(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
  return {true, key, character, state};
}

// The state is the one after the release: Alt's own key-up carries no Alt bit, as in up(alt_key,
// u'b'), whereas a letter released while Alt is still down carries left_alt.
ConsoleKeyRecord up(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
  return {false, key, character, state};
}

// Takes the UTF-8 bytes of one whole character, since a character of several bytes is still a
// single key. Shift is not among the modifiers of a typed character: Shift with A is expected as
// plain typed("A").
KeyPress typed(std::string_view character) {
  return {KeyName::character, modifier::none, std::string(character)};
}

// Takes the small letter, not the control code the record carries. For Ctrl-R the record has 0x12,
// and 0x12 + 0x60 = 0x72 is 'r', so the key expected is ctrl('r').
KeyPress ctrl(char small) {
  return {KeyName::character, modifier::ctrl, std::string(1, small)};
}

// The character stays empty even for keys whose records carry one, such as Enter with u'\r' or
// Backspace with 0x08.
KeyPress named(KeyName key, unsigned modifiers = modifier::none) {
  return {key, modifiers, {}};
}

// Works on its own copy and adds the Alt bit to those already there, so alt(ctrl('b')) holds both
// Alt and Ctrl.
KeyPress alt(KeyPress key) {
  key.modifiers |= modifier::alt;
  return key;
}

// These are the bits of a KeyPress, not those of a record's state. The two sets must not be mixed:
// left_ctrl and right_ctrl in a record both become ctrl_held in the key.
constexpr unsigned shift_held = modifier::shift;
constexpr unsigned alt_held = modifier::alt;
constexpr unsigned ctrl_held = modifier::ctrl;

// The records go to one translator in the order given, and keys is all that they yield together.
// An empty keys says that the records must give no key at all.
struct KeyCase {
  std::string name;
  std::vector<ConsoleKeyRecord> records;
  std::vector<KeyPress> keys;
};

// Without it gtest would have no printer for the struct and would show its raw bytes in place of
// the parameter.
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

// Keeps no state of its own. The translator is made in the test's body, so a first half left
// waiting or an Alt key taken in one case cannot reach the next.
class ConsoleKeys : public testing::TestWithParam<KeyCase> {};

// One translator takes all of a case's records, because a surrogate pair or an Alt code spans
// several of them. The keys gather in one vector and are compared at the end, so a failure shows
// which keys came but not which record gave them.
TEST_P(ConsoleKeys, AreTheKeysPressed) {
  ConsoleKeyTranslator translator;
  std::vector<KeyPress> keys;
  for (const ConsoleKeyRecord& record : GetParam().records) translator.translate(record, keys);
  EXPECT_EQ(keys, GetParam().keys);
}

// gtest accepts only letters, digits and underscores here, and no name twice within one
// instantiation, which is why the cases have names like "CtrlLetters".
std::string case_name(const testing::TestParamInfo<KeyCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ConsoleKeys,
    testing::Values(
        KeyCase{"OnKeyDownOnly", {down(key_a, u'a'), up(key_a, u'a')}, {typed("a")}},
        KeyCase{"KeyUpAlone", {up(key_a, u'a'), up(key_b, u'b', left_alt)}, {}},
        KeyCase{"Shifted", {down(shift_key, 0, shift), down(key_a, u'A', shift)}, {typed("A")}},
        KeyCase{"AsUtf8",
                {down(key_e_acute, u'\u00e9'), down(0, u'\u4e2d')},
                {typed("\xc3\xa9"), typed("\xe4\xb8\xad")}},
        KeyCase{
            "ModifierKeysAlone",
            {down(shift_key, 0, shift), down(ctrl_key, 0, left_ctrl), down(alt_key, 0, left_alt)},
            {}},
        // wine's records for keys it has no virtual key for: ESC [ 1 ~, a paste's markers.
        KeyCase{"VirtualKeyZeroWithoutCharacter", {down(0), up(0), down(0, 0, left_alt)}, {}},
        KeyCase{"CtrlLetters",
                {down(key_a, 0x01, left_ctrl), down(key_d, 0x04, right_ctrl),
                 down(key_r, 0x12, left_ctrl), down(key_z, 0x1A, left_ctrl)},
                {ctrl('a'), ctrl('d'), ctrl('r'), ctrl('z')}},
        // A C1 control typed is no key, as at a terminal; with Alt, a key no terminal sends.
        KeyCase{"C1Control", {down(0, 0x85), down(0, 0x9F, left_alt)}, {named(KeyName::unknown)}}),
    case_name);

// A first half gives no key until the next key-down settles it. In FirstHalfTwice the second
// grinning_high turns the waiting one into U+FFFD and waits in its place, and grinning_low then
// completes it, so three records make two keys. An unpaired half must come out before the key that
// follows it, or the order of typing would change.
INSTANTIATE_TEST_SUITE_P(
    SurrogatePairs, ConsoleKeys,
    testing::Values(
        // An emoji comes as down, up, down, up, one record per half.
        KeyCase{"WithKeyUpHalvesBetween",
                {down(0, grinning_high), up(0, grinning_high), down(0, grinning_low),
                 up(0, grinning_low)},
                {typed(grinning)}},
        KeyCase{"PairedOnKeyDownOnly",
                {down(0, grinning_high), up(0, other_low), down(0, grinning_low)},
                {typed(grinning)}},
        KeyCase{"WithAlt",
                {down(0, grinning_high, left_alt), down(0, grinning_low, left_alt)},
                {alt(typed(grinning))}},
        KeyCase{"FirstHalfAlone",
                {down(0, grinning_high), down(key_a, u'a')},
                {typed(replacement), typed("a")}},
        KeyCase{"FirstHalfBeforeAKey",
                {down(0, grinning_high), down(enter, u'\r')},
                {typed(replacement), named(KeyName::enter)}},
        KeyCase{"SecondHalfAlone", {down(0, grinning_low)}, {typed(replacement)}},
        KeyCase{"FirstHalfTwice",
                {down(0, grinning_high), down(0, grinning_high), down(0, grinning_low)},
                {typed(replacement), typed(grinning)}}),
    case_name);

// Backspace, Enter, Tab and Escape are keys by their virtual keys, whatever character the record
// carries, with the modifiers held; what a terminal cannot tell of them, the keymap drops (see
// ConsoleKeyFunctions).
INSTANTIATE_TEST_SUITE_P(
    KeysOfTheirOwn, ConsoleKeys,
    testing::Values(
        KeyCase{"Backspace", {down(backspace, 0x08)}, {named(KeyName::backspace)}},
        KeyCase{"AltBackspace",
                {down(backspace, 0x08, left_alt)},
                {named(KeyName::backspace, alt_held)}},
        KeyCase{"AltBackspaceAsWineSendsIt",
                {down(backspace, 0x08, left_alt | left_ctrl)},
                {named(KeyName::backspace, alt_held | ctrl_held)}},
        KeyCase{"Enter", {down(enter, u'\r'), up(enter, u'\r')}, {named(KeyName::enter)}},
        KeyCase{"CtrlEnter", {down(enter, u'\n', left_ctrl)}, {named(KeyName::enter, ctrl_held)}},
        KeyCase{"Tab", {down(tab, u'\t')}, {named(KeyName::tab)}},
        KeyCase{"ShiftTab", {down(tab, u'\t', shift)}, {named(KeyName::tab, shift_held)}}),
    case_name);

// The keys a Windows console's own editing knows, as cmd and PowerShell do, with the modifiers
// held, which decide whether the console's own function is theirs (see ConsoleKeyFunctions).
INSTANTIATE_TEST_SUITE_P(
    TheConsolesOwnKeys, ConsoleKeys,
    testing::Values(
        KeyCase{"Escape", {down(escape, 0x1B), up(escape, 0x1B)}, {named(KeyName::escape)}},
        KeyCase{"EscapeAsWineSendsIt", {down(escape, 0)}, {named(KeyName::escape)}},
        KeyCase{"ShiftOrCtrlEscape",
                {down(escape, 0x1B, shift), down(escape, 0x1B, right_ctrl)},
                {named(KeyName::escape, shift_held), named(KeyName::escape, ctrl_held)}},
        KeyCase{"AltEscape", {down(escape, 0x1B, left_alt)}, {named(KeyName::escape, alt_held)}},
        KeyCase{"CtrlBackspace",
                {down(backspace, 0x7F, left_ctrl), down(backspace, 0x7F, right_ctrl)},
                {named(KeyName::backspace, ctrl_held), named(KeyName::backspace, ctrl_held)}},
        KeyCase{"CtrlShiftBackspace",
                {down(backspace, 0x7F, left_ctrl | shift)},
                {named(KeyName::backspace, ctrl_held | shift_held)}},
        KeyCase{"F8", {down(f8), up(f8)}, {named(KeyName::f8)}},
        KeyCase{"ShiftF8", {down(f8, 0, shift)}, {named(KeyName::f8, shift_held)}},
        KeyCase{"CtrlHome",
                {down(home, 0, left_ctrl | enhanced_key)},
                {named(KeyName::home, ctrl_held)}},
        KeyCase{"CtrlEnd", {down(end, 0, right_ctrl)}, {named(KeyName::end, ctrl_held)}},
        KeyCase{"CtrlShiftHome",
                {down(home, 0, left_ctrl | shift)},
                {named(KeyName::home, ctrl_held | shift_held)}},
        KeyCase{"CtrlAltEnd",
                {down(end, 0, left_ctrl | left_alt)},
                {named(KeyName::end, ctrl_held | alt_held)}},
        KeyCase{"Insert", {down(insert, 0, enhanced_key)}, {named(KeyName::insert)}},
        KeyCase{"AfterAFirstHalfLeftWaiting",
                {down(0, grinning_high), down(escape, 0x1B)},
                {typed(replacement), named(KeyName::escape)}}),
    case_name);

// These keys carry no character, so the virtual key alone names them. The enhanced bit, which
// marks the separate arrow and editing keys as against the numeric keypad's, makes no difference
// to the key, and the left and right modifier bits fold into one.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleKeys,
    testing::Values(
        KeyCase{"Arrows",
                {down(up_key), down(down_key), down(right), down(left), up(left)},
                {named(KeyName::up), named(KeyName::down), named(KeyName::right),
                 named(KeyName::left)}},
        KeyCase{"ArrowsEnhancedOrNot", {down(left, 0, enhanced_key)}, {named(KeyName::left)}},
        KeyCase{"HomeEnd", {down(home), down(end)}, {named(KeyName::home), named(KeyName::end)}},
        KeyCase{"EditingKeys",
                {down(insert), down(delete_key), down(page_up), down(page_down)},
                {named(KeyName::insert), named(KeyName::delete_key), named(KeyName::page_up),
                 named(KeyName::page_down)}},
        KeyCase{"FunctionKeys",
                {down(f1), down(f4), down(f5), down(f10), down(f11), down(f12)},
                {named(KeyName::f1), named(KeyName::f4), named(KeyName::f5), named(KeyName::f10),
                 named(KeyName::f11), named(KeyName::f12)}},
        KeyCase{"CtrlLeft",
                {down(left, 0, left_ctrl | enhanced_key)},
                {named(KeyName::left, ctrl_held)}},
        KeyCase{"RightCtrlRight", {down(right, 0, right_ctrl)}, {named(KeyName::right, ctrl_held)}},
        KeyCase{"ShiftHome", {down(home, 0, shift)}, {named(KeyName::home, shift_held)}},
        KeyCase{"AltLeft", {down(left, 0, left_alt)}, {named(KeyName::left, alt_held)}},
        KeyCase{"CtrlShiftEnd",
                {down(end, 0, left_ctrl | shift)},
                {named(KeyName::end, ctrl_held | shift_held)}},
        KeyCase{"CtrlAltShiftUp",
                {down(up_key, 0, right_ctrl | right_alt | shift)},
                {named(KeyName::up, ctrl_held | alt_held | shift_held)}},
        KeyCase{"CtrlDelete",
                {down(delete_key, 0, left_ctrl)},
                {named(KeyName::delete_key, ctrl_held)}},
        KeyCase{"ShiftPageUp", {down(page_up, 0, shift)}, {named(KeyName::page_up, shift_held)}},
        KeyCase{"ShiftF1", {down(f1, 0, shift)}, {named(KeyName::f1, shift_held)}},
        KeyCase{"CtrlF5", {down(f5, 0, left_ctrl)}, {named(KeyName::f5, ctrl_held)}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Alt, ConsoleKeys,
    testing::Values(
        // The letter again on Alt's key-up repeats the key already taken.
        KeyCase{"AltB",
                {down(alt_key, 0, left_alt), down(key_b, u'b', left_alt), up(key_b, u'b', left_alt),
                 up(alt_key, u'b')},
                {alt(typed("b"))}},
        KeyCase{
            "AltWithAccent", {down(key_e_acute, u'\u00e9', right_alt)}, {alt(typed("\xc3\xa9"))}},
        // Windows' AltGr is Right Alt with Left Ctrl: @ on a German layout's Q.
        KeyCase{"AltGr",
                {down(ctrl_key, 0, left_ctrl), down(alt_key, 0, right_alt | left_ctrl),
                 down(key_q, u'@', right_alt | left_ctrl), up(key_q, u'@', right_alt | left_ctrl),
                 up(alt_key, u'@', left_ctrl)},
                {typed("@")}},
        KeyCase{"AltGrWithoutPrintableCharacter",
                {down(key_b, 0x02, right_alt | left_ctrl)},
                {alt(ctrl('b'))}},
        KeyCase{
            "LeftAltWithLeftCtrl", {down(key_q, u'q', left_alt | left_ctrl)}, {alt(typed("q"))}},
        // An Alt code: Alt held, digits on the numeric keypad, the character as Alt comes up.
        KeyCase{"AltCode",
                {down(alt_key, 0, left_alt), down(numpad_1, 0, left_alt), up(numpad_1, 0, left_alt),
                 down(numpad_3, 0, left_alt), up(numpad_3, 0, left_alt), up(alt_key, u'\u00e9')},
                {typed("\xc3\xa9")}},
        KeyCase{"EmojiOnAltKeyUps",
                {up(alt_key, grinning_high), up(alt_key, grinning_low)},
                {typed(grinning)}},
        KeyCase{"AltCodeAfterAltB",
                {down(alt_key, 0, left_alt), down(key_b, u'b', left_alt), up(key_b, u'b', left_alt),
                 up(alt_key, u'b'), down(alt_key, 0, left_alt), down(numpad_1, 0, left_alt),
                 up(numpad_1, 0, left_alt), up(alt_key, u'\u00e9')},
                {alt(typed("b")), typed("\xc3\xa9")}},
        // Alt's key-up may be lost, to another window; a key without Alt begins afresh.
        KeyCase{"AltCodeAfterALostAltKeyUp",
                {down(key_b, u'b', left_alt), down(key_a, u'a'), up(alt_key, u'\u00e9')},
                {alt(typed("b")), typed("a"), typed("\xc3\xa9")}}),
    case_name);

// The functions a console's keys run there: its own keys over the keymap, with the modifiers
// each takes; the others as a terminal's keys, without what a terminal cannot tell of them.
struct FunctionCase {
  std::string name;
  // A single record, so a case here must be a key that one key-down completes; surrogate pairs and
  // Alt codes belong in KeyCase.
  ConsoleKeyRecord record;
  // unbound is an action like the others: the reader must still return a key for it, not an empty
  // optional.
  KeyAction action;
};

void PrintTo(const FunctionCase& key, std::ostream* out) {
  *out << key.name;
}

// Apart from ConsoleKeys because its parameter ends in an action, not in keys: the same record may
// be checked in both, first for the key it becomes and here for what that key does.
class ConsoleKeyFunctions : public testing::TestWithParam<FunctionCase> {};

// Runs the whole path: the translator turns the record into keys, the reader takes them in order,
// and next_key gives the action. The ASSERT must come before key->action, since reading an empty
// optional is undefined and an EXPECT would carry on to it. The last line checks that one record
// leaves no second action behind.
TEST_P(ConsoleKeyFunctions, AreTheConsolesOwnOrTheKeymaps) {
  ConsoleKeyTranslator translator;
  std::vector<KeyPress> keys;
  translator.translate(GetParam().record, keys);
  KeyReader reader;
  for (const KeyPress& key : keys) reader.take(key);
  const std::optional<Key> key = reader.next_key();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->action, GetParam().action);
  EXPECT_FALSE(reader.next_key());
}

std::string function_case_name(const testing::TestParamInfo<FunctionCase>& info) {
  return info.param.name;
}

// The modifiers have to match exactly for most of these keys. Ctrl-Home discards the line's start,
// but Ctrl-Shift-Home is unbound; F8 searches the history, but Shift-F8 does not. Escape is
// looser, taking Shift or Ctrl but not Alt. Ctrl-Shift-Backspace is not unbound but falls back to
// deleting one character, so a change to how modifiers are matched should be tried against each of
// these.
INSTANTIATE_TEST_SUITE_P(
    OwnKeys, ConsoleKeyFunctions,
    testing::Values(
        // Escape empties the line, with Shift or Ctrl too; Alt-Escape, which Windows keeps for
        // itself, is Alt with the Escape key, bound to nothing.
        FunctionCase{"Escape", down(escape, 0x1B), KeyAction::kill_whole_line},
        FunctionCase{"EscapeAsWineSendsIt", down(escape, 0), KeyAction::kill_whole_line},
        FunctionCase{"ShiftEscape", down(escape, 0x1B, shift), KeyAction::kill_whole_line},
        FunctionCase{"CtrlEscape", down(escape, 0x1B, right_ctrl), KeyAction::kill_whole_line},
        FunctionCase{"AltEscape", down(escape, 0x1B, left_alt), KeyAction::unbound},
        // Ctrl-Backspace is Alt-Backspace's backward-kill-word; with Shift too, Backspace.
        FunctionCase{"CtrlBackspace", down(backspace, 0x7F, left_ctrl),
                     KeyAction::backward_kill_word},
        FunctionCase{"CtrlShiftBackspace", down(backspace, 0x7F, left_ctrl | shift),
                     KeyAction::backward_delete_char},
        FunctionCase{"F8", down(f8), KeyAction::history_search_backward},
        FunctionCase{"ShiftF8", down(f8, 0, shift), KeyAction::unbound},
        FunctionCase{"CtrlHome", down(home, 0, left_ctrl | enhanced_key),
                     KeyAction::unix_line_discard},
        FunctionCase{"CtrlEnd", down(end, 0, right_ctrl), KeyAction::kill_line},
        FunctionCase{"CtrlShiftHome", down(home, 0, left_ctrl | shift), KeyAction::unbound},
        FunctionCase{"CtrlAltEnd", down(end, 0, left_ctrl | left_alt), KeyAction::unbound},
        // Ctrl-Delete and Insert are a terminal's keys, kill-word and overwrite-mode already.
        FunctionCase{"CtrlDelete", down(delete_key, 0, left_ctrl), KeyAction::kill_word},
        FunctionCase{"Insert", down(insert, 0, enhanced_key), KeyAction::overwrite_mode}),
    function_case_name);

// Which modifier is dropped depends on the key. Ctrl-Tab loses its Ctrl and inserts as Tab does,
// whereas Shift-Tab keeps its Shift, which a terminal can report, and is unbound. Ctrl-Enter
// likewise accepts the line as Enter does. Alt-Shift-B arrives as u'B' and must still move back a
// word, as Alt with the small letter would.
INSTANTIATE_TEST_SUITE_P(
    AsATerminalsKeys, ConsoleKeyFunctions,
    testing::Values(
        FunctionCase{"Backspace", down(backspace, 0x08), KeyAction::backward_delete_char},
        // wine's Alt-Backspace carries Ctrl, which a terminal's Alt-Backspace cannot.
        FunctionCase{"AltBackspaceAsWineSendsIt", down(backspace, 0x08, left_alt | left_ctrl),
                     KeyAction::backward_kill_word},
        FunctionCase{"CtrlEnter", down(enter, u'\n', left_ctrl), KeyAction::accept_line},
        FunctionCase{"ShiftTab", down(tab, u'\t', shift), KeyAction::unbound},
        FunctionCase{"CtrlTab", down(tab, u'\t', left_ctrl), KeyAction::self_insert},
        FunctionCase{"AltLeft", down(left, 0, left_alt), KeyAction::backward_word},
        FunctionCase{"CtrlRight", down(right, 0, right_ctrl), KeyAction::forward_word},
        FunctionCase{"ShiftHome", down(home, 0, shift), KeyAction::unbound},
        FunctionCase{"AltShiftB", down(key_b, u'B', left_alt | shift), KeyAction::backward_word},
        FunctionCase{"CtrlR", down(key_r, 0x12, left_ctrl), KeyAction::reverse_search_history},
        FunctionCase{"AltGrWithoutPrintableCharacter", down(key_b, 0x02, right_alt | left_ctrl),
                     KeyAction::unbound}),
    function_case_name);

}  // namespace
}  // namespace calc
