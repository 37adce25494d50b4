// Windows console key records turned into keys: named keys by their virtual keys, with the
// modifiers held; characters, surrogate pairs, control characters, Alt and AltGr; and the
// characters typed as Alt comes up.
#include "calc/line_editor/windows_keys.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "calc/line_editor/key_decoder.h"
#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

// Windows' virtual-key codes.
namespace virtual_key {
constexpr std::uint16_t alt = 0x12;  // VK_MENU
constexpr std::uint16_t f1 = 0x70;
}  // namespace virtual_key

// A key named by its virtual key, whatever character the record carries (wine's Escape carries
// none, its Alt-Backspace Ctrl as well).
struct NamedKey {
  std::uint16_t virtual_key;
  KeyName key;
};

constexpr NamedKey named_keys[] = {
    {0x08, KeyName::backspace}, {0x09, KeyName::tab},        {0x0D, KeyName::enter},
    {0x1B, KeyName::escape},    {0x21, KeyName::page_up},    {0x22, KeyName::page_down},
    {0x23, KeyName::end},       {0x24, KeyName::home},       {0x25, KeyName::left},
    {0x26, KeyName::up},        {0x27, KeyName::right},      {0x28, KeyName::down},
    {0x2D, KeyName::insert},    {0x2E, KeyName::delete_key}, {virtual_key::f1, KeyName::f1},
    {0x71, KeyName::f2},        {0x72, KeyName::f3},         {0x73, KeyName::f4},
    {0x74, KeyName::f5},        {0x75, KeyName::f6},         {0x76, KeyName::f7},
    {0x77, KeyName::f8},        {0x78, KeyName::f9},         {0x79, KeyName::f10},
    {0x7A, KeyName::f11},       {0x7B, KeyName::f12},
};

const NamedKey* find_named_key(std::uint16_t virtual_key) {
  for (const NamedKey& key : named_keys) {
    if (key.virtual_key == virtual_key) return &key;
  }
  return nullptr;
}

constexpr std::uint32_t any_alt = console_control::left_alt | console_control::right_alt;
constexpr std::uint32_t any_ctrl = console_control::left_ctrl | console_control::right_ctrl;
// How Windows reports AltGr: the keyboard driver presses Left Ctrl with Right Alt.
constexpr std::uint32_t alt_graph = console_control::right_alt | console_control::left_ctrl;
constexpr char32_t replacement_character = 0xFFFD;

// The modifiers held, as `modifier` counts them.
unsigned held_modifiers(std::uint32_t control_state) {
  return ((control_state & console_control::shift) != 0 ? modifier::shift : modifier::none) |
         ((control_state & any_alt) != 0 ? modifier::alt : modifier::none) |
         ((control_state & any_ctrl) != 0 ? modifier::ctrl : modifier::none);
}

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A character typed: a control character is Ctrl with its key, as the terminal's byte is; a
// C1 control is none, as at a terminal, and with Alt a key no terminal sends.
void add_character(char32_t code_point, bool with_alt, std::vector<KeyPress>& keys) {
  if (code_point >= 0x80 && code_point < 0xA0) {
    if (with_alt) keys.push_back({KeyName::unknown, modifier::none, {}});
    return;
  }
  KeyPress key;
  if (code_point < 0x80) {
    key = key_of_byte(static_cast<unsigned char>(code_point));
  } else {
    append_utf8(code_point, key.character);
  }
  if (with_alt) key.modifiers |= modifier::alt;
  keys.push_back(std::move(key));
}

}  // namespace

void ConsoleKeyTranslator::translate(const ConsoleKeyRecord& record, std::vector<KeyPress>& keys) {
  const std::uint32_t state = record.control_state;
  const bool alt = (state & any_alt) != 0;
  if (!record.key_down) {
    // Alt codes and emoji pickers type their character as Alt comes up; after a key typed with
    // Alt held, a character there repeats that key, already taken.
    if (record.virtual_key != virtual_key::alt) return;
    const bool typed = !key_under_alt_;
    key_under_alt_ = false;
    if (typed && record.character != 0) type(record.character, false, keys);
    return;
  }
  if (!alt) {
    key_under_alt_ = false;
  } else if (record.character != 0) {
    key_under_alt_ = true;
  }

  if (const NamedKey* key = find_named_key(record.virtual_key)) {
    end_surrogate_pair(keys);
    keys.push_back({key->key, held_modifiers(state), {}});
    return;
  }
  if (record.character == 0) return;
  // A printable character typed with AltGr is the layout's own, not an Alt key.
  const bool printable = record.character >= 0x20 && record.character != 0x7F;
  const bool with_alt_graph = (state & alt_graph) == alt_graph && printable;
  type(record.character, alt && !with_alt_graph, keys);
}

void ConsoleKeyTranslator::type(char16_t unit, bool with_alt, std::vector<KeyPress>& keys) {
  if (is_high_surrogate(unit)) {
    end_surrogate_pair(keys);
    high_surrogate_ = unit;
    return;
  }
  char32_t code_point = unit;
  if (is_low_surrogate(unit)) {
    code_point = high_surrogate_ == 0
                     ? replacement_character
                     : 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) +
                           (static_cast<char32_t>(unit) - 0xDC00);
    high_surrogate_ = 0;
  } else {
    end_surrogate_pair(keys);
  }
  add_character(code_point, with_alt, keys);
}

// A half without its other half is still something typed: U+FFFD shows where, and the line is
// then refused as what it is rather than taken as if the key had never been pressed.
void ConsoleKeyTranslator::end_surrogate_pair(std::vector<KeyPress>& keys) {
  if (high_surrogate_ == 0) return;
  high_surrogate_ = 0;
  add_character(replacement_character, false, keys);
}

}  // namespace calc
