// Windows console key records turned into the bytes an xterm sends: characters, surrogate pairs,
// Alt, and xterm's forms of the arrows, editing and function keys with their modifiers; and the
// console's own editing keys, as cmd and PowerShell know them, as the bytes of their functions.
#include "calc/line_editor/windows_keys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

// Windows' virtual-key codes for the keys that send more than their character.
namespace virtual_key {
constexpr std::uint16_t backspace = 0x08;
constexpr std::uint16_t tab = 0x09;
constexpr std::uint16_t enter = 0x0D;
constexpr std::uint16_t alt = 0x12;  // VK_MENU
constexpr std::uint16_t escape = 0x1B;
constexpr std::uint16_t page_up = 0x21;
constexpr std::uint16_t page_down = 0x22;
constexpr std::uint16_t end = 0x23;
constexpr std::uint16_t home = 0x24;
constexpr std::uint16_t left = 0x25;
constexpr std::uint16_t up = 0x26;
constexpr std::uint16_t right = 0x27;
constexpr std::uint16_t down = 0x28;
constexpr std::uint16_t insert = 0x2D;
constexpr std::uint16_t delete_key = 0x2E;
constexpr std::uint16_t f1 = 0x70;
constexpr std::uint16_t f8 = 0x77;
}  // namespace virtual_key

// The modifiers as xterm counts them in its parameter, less one: Shift 1, Alt 2, Ctrl 4.
namespace held {
constexpr unsigned none = 0;
constexpr unsigned shift = 1;
constexpr unsigned alt = 2;
constexpr unsigned ctrl = 4;
}  // namespace held

// The console's own keys: keys that cmd, PowerShell's PSReadLine and clink edit with, for which
// an xterm's bytes would be unbound or mean something else. Each is sent as the bytes that the
// keymap binds to the readline function it is. A row is taken when the modifiers held are
// `held`, with any of `free` besides.
struct ConsoleOwnKey {
  std::uint16_t virtual_key;
  unsigned held;
  unsigned free;
  std::string_view bytes;
};

constexpr ConsoleOwnKey console_own_keys[] = {
    // Escape without Alt empties the line, as in cmd and clink: kill-whole-line, bound to the
    // kitty keyboard protocol's Escape, whole at once, where a lone ESC would wait for a pause
    // and be readline's prefix for Alt. Alt-Escape, which Windows keeps for itself, is left to
    // `byte_keys`: ESC ESC, as an xterm sends it.
    {virtual_key::escape, held::none, held::shift | held::ctrl, "\x1b[27u"},
    // Ctrl-Backspace deletes the word before the cursor: backward-kill-word, Alt-Backspace.
    {virtual_key::backspace, held::ctrl, held::none, "\x1b\x7f"},
    // F8 shows an older answer that begins with the text before the cursor, as in cmd and
    // PSReadLine: history-search-backward, Page Up.
    {virtual_key::f8, held::none, held::none, "\x1b[5~"},
    // Ctrl-Home deletes back to the start of the line: unix-line-discard, Ctrl-U, which kills
    // as backward-kill-line does and also empties the text that Alt-P seeks. Ctrl-End deletes
    // to the end: kill-line, Ctrl-K.
    {virtual_key::home, held::ctrl, held::none, "\x15"},
    {virtual_key::end, held::ctrl, held::none, "\x0b"},
};

// A key an xterm sends one or two bytes for, whatever character the record carries (wine's
// Escape carries none, its Alt-Backspace Ctrl as well); Alt puts ESC before them.
struct ByteKey {
  std::uint16_t virtual_key;
  std::string_view plain;
  std::string_view shifted;
};

constexpr ByteKey byte_keys[] = {
    {virtual_key::escape, "\x1b", "\x1b"},
    {virtual_key::backspace, "\x7f", "\x7f"},
    {virtual_key::enter, "\r", "\r"},
    {virtual_key::tab, "\t", "\x1b[Z"},
};

// A key an xterm sends a sequence for: ESC [ number ; modifiers final with modifiers, else
// `plain`.
struct SequenceKey {
  std::uint16_t virtual_key;
  std::uint16_t number;
  char final_byte;
  std::string_view plain;
};

constexpr SequenceKey sequence_keys[] = {
    {virtual_key::up, 1, 'A', "\x1b[A"},         {virtual_key::down, 1, 'B', "\x1b[B"},
    {virtual_key::right, 1, 'C', "\x1b[C"},      {virtual_key::left, 1, 'D', "\x1b[D"},
    {virtual_key::home, 1, 'H', "\x1b[H"},       {virtual_key::end, 1, 'F', "\x1b[F"},
    {virtual_key::insert, 2, '~', "\x1b[2~"},    {virtual_key::delete_key, 3, '~', "\x1b[3~"},
    {virtual_key::page_up, 5, '~', "\x1b[5~"},   {virtual_key::page_down, 6, '~', "\x1b[6~"},
    {virtual_key::f1, 1, 'P', "\x1bOP"},         {virtual_key::f1 + 1, 1, 'Q', "\x1bOQ"},
    {virtual_key::f1 + 2, 1, 'R', "\x1bOR"},     {virtual_key::f1 + 3, 1, 'S', "\x1bOS"},
    {virtual_key::f1 + 4, 15, '~', "\x1b[15~"},  {virtual_key::f1 + 5, 17, '~', "\x1b[17~"},
    {virtual_key::f1 + 6, 18, '~', "\x1b[18~"},  {virtual_key::f1 + 7, 19, '~', "\x1b[19~"},
    {virtual_key::f1 + 8, 20, '~', "\x1b[20~"},  {virtual_key::f1 + 9, 21, '~', "\x1b[21~"},
    {virtual_key::f1 + 10, 23, '~', "\x1b[23~"}, {virtual_key::f1 + 11, 24, '~', "\x1b[24~"},
};

template <typename Key, std::size_t count>
const Key* find_key(const Key (&keys)[count], std::uint16_t virtual_key) {
  for (const Key& key : keys) {
    if (key.virtual_key == virtual_key) return &key;
  }
  return nullptr;
}

constexpr std::uint32_t any_alt = console_control::left_alt | console_control::right_alt;
constexpr std::uint32_t any_ctrl = console_control::left_ctrl | console_control::right_ctrl;
// How Windows reports AltGr: the keyboard driver presses Left Ctrl with Right Alt.
constexpr std::uint32_t alt_graph = console_control::right_alt | console_control::left_ctrl;
constexpr char32_t replacement_character = 0xFFFD;

// The modifiers held, as `held` counts them.
unsigned held_modifiers(std::uint32_t control_state) {
  return ((control_state & console_control::shift) != 0 ? held::shift : held::none) |
         ((control_state & any_alt) != 0 ? held::alt : held::none) |
         ((control_state & any_ctrl) != 0 ? held::ctrl : held::none);
}

const ConsoleOwnKey* find_own_key(std::uint16_t virtual_key, unsigned modifiers) {
  for (const ConsoleOwnKey& key : console_own_keys) {
    if (key.virtual_key == virtual_key && (modifiers & ~key.free) == key.held) return &key;
  }
  return nullptr;
}

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void ConsoleKeyTranslator::translate(const ConsoleKeyRecord& record, std::string& bytes) {
  const std::uint32_t state = record.control_state;
  const bool alt = (state & any_alt) != 0;
  if (!record.key_down) {
    // Alt codes and emoji pickers type their character as Alt comes up; after a key typed with
    // Alt held, a character there repeats that key, already taken.
    if (record.virtual_key != virtual_key::alt) return;
    const bool typed = !key_under_alt_;
    key_under_alt_ = false;
    if (typed && record.character != 0) type(record.character, false, bytes);
    return;
  }
  if (!alt) {
    key_under_alt_ = false;
  } else if (record.character != 0) {
    key_under_alt_ = true;
  }

  if (const ConsoleOwnKey* key = find_own_key(record.virtual_key, held_modifiers(state))) {
    end_surrogate_pair(bytes);
    bytes += key->bytes;
    return;
  }
  if (const ByteKey* key = find_key(byte_keys, record.virtual_key)) {
    end_surrogate_pair(bytes);
    if (alt) bytes += '\x1b';
    bytes += (state & console_control::shift) != 0 ? key->shifted : key->plain;
    return;
  }
  if (const SequenceKey* key = find_key(sequence_keys, record.virtual_key)) {
    end_surrogate_pair(bytes);
    // xterm's modifier parameter: 1 and the modifiers held.
    const unsigned modifiers = 1 + held_modifiers(state);
    if (modifiers == 1) {
      bytes += key->plain;
    } else {
      bytes += "\x1b[" + std::to_string(key->number) + ';' + std::to_string(modifiers);
      bytes += key->final_byte;
    }
    return;
  }
  if (record.character == 0) return;
  // A printable character typed with AltGr is the layout's own, not an Alt key.
  const bool printable = record.character >= 0x20 && record.character != 0x7F;
  const bool with_alt_graph = (state & alt_graph) == alt_graph && printable;
  type(record.character, alt && !with_alt_graph, bytes);
}

void ConsoleKeyTranslator::type(char16_t unit, bool with_alt, std::string& bytes) {
  if (is_high_surrogate(unit)) {
    end_surrogate_pair(bytes);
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
    end_surrogate_pair(bytes);
  }
  if (with_alt) bytes += '\x1b';
  append_utf8(code_point, bytes);
}

// A half without its other half is still something typed: U+FFFD shows where, and the line is
// then refused as what it is rather than taken as if the key had never been pressed.
void ConsoleKeyTranslator::end_surrogate_pair(std::string& bytes) {
  if (high_surrogate_ == 0) return;
  high_surrogate_ = 0;
  append_utf8(replacement_character, bytes);
}

}  // namespace calc
