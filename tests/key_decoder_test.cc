// The key decoder: a terminal's bytes into keys, by the table of the sequences terminals send,
// xterm's modifier parameter and Alt, for the keys that the keymap binds to nothing too, whose
// keys the editor does not show.
#include "calc/line_editor/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace calc {
namespace {

// Each case feeds a byte string to a new KeyDecoder one byte at a time, signals a pause, and
// compares the presses collected with the expected list by name, modifiers and character. The
// cases come in three groups that share one test body: plain sequences, sequences with a modifier
// parameter, and control bytes with or without an ESC before them. Sequences that stand for no key
// are tested too, and must give exactly one unknown press.
struct DecodeCase {
  std::string name;
  // A view built from a plain literal stops at the first NUL, so a case that holds a NUL byte must
  // give its length. The literals live as long as the program, so the view stays valid.
  std::string_view bytes;
  std::vector<KeyPress> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DecodeCase's namespace;
// failures then show the case's name.
void PrintTo(const DecodeCase& key, std::ostream* out) {
  *out << key.name;
}

// The character stays empty, so the comparison also checks that a named key carries no text.
KeyPress named(KeyName key, unsigned modifiers = modifier::none) {
  return {key, modifiers, {}};
}

// The character is a string because one press can hold several bytes, as \xc3\xa9 does.
KeyPress typed(std::string_view character, unsigned modifiers = modifier::none) {
  return {KeyName::character, modifiers, std::string(character)};
}

// One press without modifiers or text: a rejected sequence such as ESC [ 1 ; 9 C must be taken
// whole, with no leftover bytes typed as characters.
const KeyPress no_key_sends_it = named(KeyName::unknown);

class KeyDecoderKeys : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderKeys, AreTheKeysPressed) {
  KeyDecoder decoder;
  std::vector<KeyPress> keys;
  for (char byte : GetParam().bytes) decoder.take(byte, keys);
  // A final ESC may be the key itself or the start of a sequence; only the pause settles which.
  decoder.pause(keys);
  // A fatal check, since the loop below indexes both lists by the same position.
  ASSERT_EQ(keys.size(), GetParam().keys.size());
  for (std::size_t at = 0; at < keys.size(); ++at) {
    EXPECT_EQ(keys[at].name, GetParam().keys[at].name) << at;
    EXPECT_EQ(keys[at].modifiers, GetParam().keys[at].modifiers) << at;
    EXPECT_EQ(keys[at].character, GetParam().keys[at].character) << at;
  }
}

// GoogleTest takes only letters, digits and underscores here, and names must be unique within an
// instantiation.
std::string case_name(const testing::TestParamInfo<DecodeCase>& info) {
  return info.param.name;
}

constexpr unsigned shift = modifier::shift;
constexpr unsigned alt = modifier::alt;
constexpr unsigned ctrl = modifier::ctrl;

// Sequences in one case follow each other with no pause, so each must end at its own last byte.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyDecoderKeys,
    testing::Values(DecodeCase{"FunctionKeysOfXterm",
                               "\x1bOP\x1b[15~\x1b[24~",
                               {named(KeyName::f1), named(KeyName::f5), named(KeyName::f12)}},
                    DecodeCase{"FunctionKeysOfRxvtAndTheLinuxConsole",
                               "\x1b[11~\x1b[[E",
                               {named(KeyName::f1), named(KeyName::f5)}},
                    DecodeCase{"HomeInEachForm",
                               "\x1b[H\x1bOH\x1b[1~\x1b[7~",
                               {named(KeyName::home), named(KeyName::home), named(KeyName::home),
                                named(KeyName::home)}},
                    DecodeCase{"ShiftTab", "\x1b[Z", {named(KeyName::tab, shift)}},
                    DecodeCase{"RxvtsShiftAndCtrl",
                               "\x1b[2$\x1b[c\x1bOa",
                               {named(KeyName::insert, shift), named(KeyName::right, shift),
                                named(KeyName::up, ctrl)}}),
    case_name);

// xterm's parameter is one more than the modifiers' bits: 2 to 8, after 1 for a key whose own
// sequence ends in a letter, after the key's number for one ending in ~.
INSTANTIATE_TEST_SUITE_P(
    ModifierParameter, KeyDecoderKeys,
    testing::Values(DecodeCase{"ShiftF1", "\x1b[1;2P", {named(KeyName::f1, shift)}},
                    DecodeCase{"AltHome", "\x1b[1;3H", {named(KeyName::home, alt)}},
                    DecodeCase{
                        "CtrlAltShiftUp", "\x1b[1;8A", {named(KeyName::up, shift | alt | ctrl)}},
                    DecodeCase{"CtrlF5", "\x1b[15;5~", {named(KeyName::f5, ctrl)}},
                    DecodeCase{"NoModifier", "\x1b[1;1C", {no_key_sends_it}},
                    DecodeCase{"BeyondCtrlAltShift", "\x1b[1;9C", {no_key_sends_it}},
                    DecodeCase{"LeadingZero", "\x1b[01;5C", {no_key_sends_it}},
                    DecodeCase{"NumberOfNoKey", "\x1b[9;5~", {no_key_sends_it}},
                    DecodeCase{"OnAKeyWithModifiersOfItsOwn", "\x1b[1;5a", {no_key_sends_it}}),
    case_name);

// A control byte plus 64 gives its character, with letters expected small: 0x12 + 64 is 0x52, R,
// so ESC 0x12 is r with Ctrl and Alt. The literal before B is split because B would otherwise be
// read as another hex digit of \x1b.
INSTANTIATE_TEST_SUITE_P(
    ControlBytesAndAlt, KeyDecoderKeys,
    testing::Values(
        DecodeCase{"ControlBytes",
                   std::string_view("\x01\x08\x1d\x1f\0", 5),
                   {typed("a", ctrl), typed("h", ctrl), typed("]", ctrl), typed("_", ctrl),
                    typed("@", ctrl)}},
        DecodeCase{"KeysThatSendAControlByte",
                   "\t\r\x7f\x1b",
                   {named(KeyName::tab), named(KeyName::enter), named(KeyName::backspace),
                    named(KeyName::escape)}},
        DecodeCase{"AltWithAKey",
                   "\x1b"
                   "B\x1b\x7f\x1b\x12",
                   {typed("B", alt), named(KeyName::backspace, alt), typed("r", ctrl | alt)}},
        DecodeCase{"AltWithACharacter", "\x1b\xc3\xa9", {typed("\xc3\xa9", alt)}},
        DecodeCase{"AltWithASequence", "\x1b\x1b[D", {named(KeyName::left, alt)}},
        // No key sends Alt twice, nor ESC before ESC O: readline binds Alt-Left as ESC ESC [ D.
        DecodeCase{"AltTwice", "\x1b\x1b[1;3D", {no_key_sends_it}},
        DecodeCase{"AltWithAKeyOfTheKeypad", "\x1b\x1bOD", {no_key_sends_it}},
        DecodeCase{"AltWithAByteThatBeginsNoCharacter", "\x1b\x80", {no_key_sends_it}}),
    case_name);

}  // namespace
}  // namespace calc
