// A Windows console's key records, as Windows and wine send them, turned into an xterm's bytes.
#include "calc/line_editor/windows_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {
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
constexpr std::uint16_t shift_key = 0x10;
constexpr std::uint16_t ctrl_key = 0x11;
constexpr std::uint16_t alt_key = 0x12;
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t page_up = 0x21;
constexpr std::uint16_t page_down = 0x22;
constexpr std::uint16_t end = 0x23;
constexpr std::uint16_t home = 0x24;
constexpr std::uint16_t left = 0x25;
constexpr std::uint16_t up_key = 0x26;
constexpr std::uint16_t right = 0x27;
constexpr std::uint16_t down_key = 0x28;
constexpr std::uint16_t insert = 0x2D;
constexpr std::uint16_t delete_key = 0x2E;
constexpr std::uint16_t key_a = 0x41;
constexpr std::uint16_t key_b = 0x42;
constexpr std::uint16_t key_d = 0x44;
constexpr std::uint16_t key_q = 0x51;
constexpr std::uint16_t key_r = 0x52;
constexpr std::uint16_t key_z = 0x5A;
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

constexpr char16_t grinning_high = 0xD83D;  // U+1F600 😀
constexpr char16_t grinning_low = 0xDE00;
constexpr char16_t other_low = 0xDC00;
constexpr std::string_view grinning = "\xf0\x9f\x98\x80";
constexpr std::string_view replacement = "\xef\xbf\xbd";

ConsoleKeyRecord down(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
  return {true, key, character, state};
}

ConsoleKeyRecord up(std::uint16_t key, char16_t character = 0, std::uint32_t state = 0) {
  return {false, key, character, state};
}

struct KeyCase {
  std::string name;
  std::vector<ConsoleKeyRecord> records;
  std::string bytes;
};

void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class ConsoleKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveAnXtermsBytes) {
  ConsoleKeyTranslator translator;
  std::string bytes;
  for (const ConsoleKeyRecord& record : GetParam().records) translator.translate(record, bytes);
  EXPECT_EQ(bytes, GetParam().bytes);
}

std::string case_name(const testing::TestParamInfo<KeyCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ConsoleKeys,
    testing::Values(
        KeyCase{"OnKeyDownOnly", {down(key_a, u'a'), up(key_a, u'a')}, "a"},
        KeyCase{"KeyUpAlone", {up(key_a, u'a'), up(key_b, u'b', left_alt)}, ""},
        KeyCase{"Shifted", {down(shift_key, 0, shift), down(key_a, u'A', shift)}, "A"},
        KeyCase{
            "AsUtf8", {down(key_e_acute, u'\u00e9'), down(0, u'\u4e2d')}, "\xc3\xa9\xe4\xb8\xad"},
        KeyCase{
            "ModifierKeysAlone",
            {down(shift_key, 0, shift), down(ctrl_key, 0, left_ctrl), down(alt_key, 0, left_alt)},
            ""},
        // wine's records for keys it has no virtual key for: ESC [ 1 ~, a paste's markers.
        KeyCase{"VirtualKeyZeroWithoutCharacter", {down(0), up(0), down(0, 0, left_alt)}, ""},
        KeyCase{"CtrlLetters",
                {down(key_a, 0x01, left_ctrl), down(key_d, 0x04, right_ctrl),
                 down(key_r, 0x12, left_ctrl), down(key_z, 0x1A, left_ctrl)},
                "\x01\x04\x12\x1a"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    SurrogatePairs, ConsoleKeys,
    testing::Values(
        // An emoji comes as down, up, down, up, one record per half.
        KeyCase{"WithKeyUpHalvesBetween",
                {down(0, grinning_high), up(0, grinning_high), down(0, grinning_low),
                 up(0, grinning_low)},
                std::string(grinning)},
        KeyCase{"PairedOnKeyDownOnly",
                {down(0, grinning_high), up(0, other_low), down(0, grinning_low)},
                std::string(grinning)},
        KeyCase{"WithAlt",
                {down(0, grinning_high, left_alt), down(0, grinning_low, left_alt)},
                "\x1b" + std::string(grinning)},
        KeyCase{"FirstHalfAlone",
                {down(0, grinning_high), down(key_a, u'a')},
                std::string(replacement) + "a"},
        KeyCase{"FirstHalfBeforeAKey",
                {down(0, grinning_high), down(enter, u'\r')},
                std::string(replacement) + "\r"},
        KeyCase{"SecondHalfAlone", {down(0, grinning_low)}, std::string(replacement)},
        KeyCase{"FirstHalfTwice",
                {down(0, grinning_high), down(0, grinning_high), down(0, grinning_low)},
                std::string(replacement) + std::string(grinning)}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    KeysOfTheirOwn, ConsoleKeys,
    testing::Values(KeyCase{"Backspace", {down(backspace, 0x08)}, "\x7f"},
                    KeyCase{"AltBackspace", {down(backspace, 0x08, left_alt)}, "\x1b\x7f"},
                    KeyCase{"AltBackspaceAsWineSendsIt",
                            {down(backspace, 0x08, left_alt | left_ctrl)},
                            "\x1b\x7f"},
                    KeyCase{"Enter", {down(enter, u'\r'), up(enter, u'\r')}, "\r"},
                    KeyCase{"CtrlEnter", {down(enter, u'\n', left_ctrl)}, "\r"},
                    KeyCase{"Tab", {down(tab, u'\t')}, "\t"},
                    KeyCase{"ShiftTab", {down(tab, u'\t', shift)}, "\x1b[Z"}),
    case_name);

// The keys a Windows console's own editing knows, as cmd and PowerShell do, sent as the bytes of
// the readline function each is: Escape as kill-whole-line's ESC [ 2 7 u, Ctrl-Backspace as
// Alt-Backspace, F8 as Page Up, Ctrl-Home as Ctrl-U, Ctrl-End as Ctrl-K; with other modifiers
// they are an xterm's keys. Ctrl-Delete (under Sequences) and Insert send an xterm's bytes,
// which are kill-word and overwrite-mode already.
INSTANTIATE_TEST_SUITE_P(
    TheConsolesOwnKeys, ConsoleKeys,
    testing::Values(KeyCase{"Escape", {down(escape, 0x1B), up(escape, 0x1B)}, "\x1b[27u"},
                    KeyCase{"EscapeAsWineSendsIt", {down(escape, 0)}, "\x1b[27u"},
                    KeyCase{"ShiftOrCtrlEscape",
                            {down(escape, 0x1B, shift), down(escape, 0x1B, right_ctrl)},
                            "\x1b[27u\x1b[27u"},
                    // Alt-Escape, which Windows keeps for itself, is an xterm's: ESC ESC, which a
                    // pause ends, as Escape twice.
                    KeyCase{"AltEscape", {down(escape, 0x1B, left_alt)}, "\x1b\x1b"},
                    KeyCase{"CtrlBackspace",
                            {down(backspace, 0x7F, left_ctrl), down(backspace, 0x7F, right_ctrl)},
                            "\x1b\x7f\x1b\x7f"},
                    KeyCase{
                        "CtrlShiftBackspace", {down(backspace, 0x7F, left_ctrl | shift)}, "\x7f"},
                    KeyCase{"F8", {down(f8), up(f8)}, "\x1b[5~"},
                    KeyCase{"ShiftF8", {down(f8, 0, shift)}, "\x1b[19;2~"},
                    KeyCase{"CtrlHome", {down(home, 0, left_ctrl | enhanced_key)}, "\x15"},
                    KeyCase{"CtrlEnd", {down(end, 0, right_ctrl)}, "\x0b"},
                    KeyCase{"CtrlShiftHome", {down(home, 0, left_ctrl | shift)}, "\x1b[1;6H"},
                    KeyCase{"CtrlAltEnd", {down(end, 0, left_ctrl | left_alt)}, "\x1b[1;7F"},
                    KeyCase{"Insert", {down(insert, 0, enhanced_key)}, "\x1b[2~"},
                    KeyCase{"AfterAFirstHalfLeftWaiting",
                            {down(0, grinning_high), down(escape, 0x1B)},
                            std::string(replacement) + "\x1b[27u"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Sequences, ConsoleKeys,
    testing::Values(
        KeyCase{"Arrows",
                {down(up_key), down(down_key), down(right), down(left), up(left)},
                "\x1b[A\x1b[B\x1b[C\x1b[D"},
        KeyCase{"ArrowsEnhancedOrNot", {down(left, 0, enhanced_key)}, "\x1b[D"},
        KeyCase{"HomeEnd", {down(home), down(end)}, "\x1b[H\x1b[F"},
        KeyCase{"EditingKeys",
                {down(insert), down(delete_key), down(page_up), down(page_down)},
                "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
        KeyCase{"FunctionKeys",
                {down(f1), down(f4), down(f5), down(f10), down(f11), down(f12)},
                "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~"},
        KeyCase{"CtrlLeft", {down(left, 0, left_ctrl | enhanced_key)}, "\x1b[1;5D"},
        KeyCase{"RightCtrlRight", {down(right, 0, right_ctrl)}, "\x1b[1;5C"},
        KeyCase{"ShiftHome", {down(home, 0, shift)}, "\x1b[1;2H"},
        KeyCase{"AltLeft", {down(left, 0, left_alt)}, "\x1b[1;3D"},
        KeyCase{"CtrlShiftEnd", {down(end, 0, left_ctrl | shift)}, "\x1b[1;6F"},
        KeyCase{"CtrlAltShiftUp", {down(up_key, 0, right_ctrl | right_alt | shift)}, "\x1b[1;8A"},
        KeyCase{"CtrlDelete", {down(delete_key, 0, left_ctrl)}, "\x1b[3;5~"},
        KeyCase{"ShiftPageUp", {down(page_up, 0, shift)}, "\x1b[5;2~"},
        KeyCase{"ShiftF1", {down(f1, 0, shift)}, "\x1b[1;2P"},
        KeyCase{"CtrlF5", {down(f5, 0, left_ctrl)}, "\x1b[15;5~"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Alt, ConsoleKeys,
    testing::Values(
        // The letter again on Alt's key-up repeats the key already taken.
        KeyCase{"AltB",
                {down(alt_key, 0, left_alt), down(key_b, u'b', left_alt), up(key_b, u'b', left_alt),
                 up(alt_key, u'b')},
                "\x1b"
                "b"},
        KeyCase{"AltWithAccent", {down(key_e_acute, u'\u00e9', right_alt)}, "\x1b\xc3\xa9"},
        // Windows' AltGr is Right Alt with Left Ctrl: @ on a German layout's Q.
        KeyCase{"AltGr",
                {down(ctrl_key, 0, left_ctrl), down(alt_key, 0, right_alt | left_ctrl),
                 down(key_q, u'@', right_alt | left_ctrl), up(key_q, u'@', right_alt | left_ctrl),
                 up(alt_key, u'@', left_ctrl)},
                "@"},
        KeyCase{"AltGrWithoutPrintableCharacter",
                {down(key_b, 0x02, right_alt | left_ctrl)},
                "\x1b\x02"},
        KeyCase{"LeftAltWithLeftCtrl",
                {down(key_q, u'q', left_alt | left_ctrl)},
                "\x1b"
                "q"},
        // An Alt code: Alt held, digits on the numeric keypad, the character as Alt comes up.
        KeyCase{"AltCode",
                {down(alt_key, 0, left_alt), down(numpad_1, 0, left_alt), up(numpad_1, 0, left_alt),
                 down(numpad_3, 0, left_alt), up(numpad_3, 0, left_alt), up(alt_key, u'\u00e9')},
                "\xc3\xa9"},
        KeyCase{"EmojiOnAltKeyUps",
                {up(alt_key, grinning_high), up(alt_key, grinning_low)},
                std::string(grinning)},
        KeyCase{"AltCodeAfterAltB",
                {down(alt_key, 0, left_alt), down(key_b, u'b', left_alt), up(key_b, u'b', left_alt),
                 up(alt_key, u'b'), down(alt_key, 0, left_alt), down(numpad_1, 0, left_alt),
                 up(numpad_1, 0, left_alt), up(alt_key, u'\u00e9')},
                "\x1b"
                "b\xc3\xa9"},
        // Alt's key-up may be lost, to another window; a key without Alt begins afresh.
        KeyCase{"AltCodeAfterALostAltKeyUp",
                {down(key_b, u'b', left_alt), down(key_a, u'a'), up(alt_key, u'\u00e9')},
                "\x1b"
                "ba\xc3\xa9"}),
    case_name);

}  // namespace
}  // namespace calc
