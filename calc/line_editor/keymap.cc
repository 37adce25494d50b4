// The keymap: one row per key and the readline function it runs, in readline's standard,
// Escape and Ctrl-X keymaps; a Windows console's own keys, laid over it there; the lookups.
#include "calc/line_editor/keymap.h"

namespace calc {
namespace {

using enum KeyAction;
using enum Keymap;

constexpr unsigned none = modifier::none;
constexpr unsigned ctrl = modifier::ctrl;
constexpr unsigned shift = modifier::shift;

// A row for a character key, alone or with Ctrl.
constexpr KeyBinding with_ctrl(Keymap map, char character, KeyAction action) {
  return {map, KeyName::character, character, ctrl, action};
}

constexpr KeyBinding character(Keymap map, char character, KeyAction action) {
  return {map, KeyName::character, character, none, action};
}

constexpr KeyBinding named(Keymap map, KeyName key, KeyAction action, unsigned held = none) {
  return {map, key, 0, held, action};
}

// The keys as bash binds them in emacs mode, with the cursor keys of Debian's /etc/inputrc.
// Alt with a key is that key in the Escape keymap.
constexpr KeyBinding bindings[] = {
    // Control keys; the others do nothing.
    with_ctrl(standard, 'a', beginning_of_line),
    with_ctrl(standard, 'b', backward_char),
    with_ctrl(standard, 'd', delete_char_or_eof),
    with_ctrl(standard, 'e', end_of_line),
    with_ctrl(standard, 'f', forward_char),
    with_ctrl(standard, 'g', abort),
    with_ctrl(standard, 'h', backward_delete_char),  // which some terminals' Backspace sends
    with_ctrl(standard, 'j', accept_line),
    with_ctrl(standard, 'k', kill_line),
    with_ctrl(standard, 'l', clear_screen),
    named(standard, KeyName::enter, accept_line),  // Ctrl-M
    with_ctrl(standard, 'n', next_history),
    with_ctrl(standard, 'p', previous_history),
    with_ctrl(standard, 'r', reverse_search_history),
    with_ctrl(standard, 't', transpose_chars),
    with_ctrl(standard, 'u', unix_line_discard),
    with_ctrl(standard, 'w', unix_word_rubout),
    with_ctrl(ctrl_x, 'u', undo),
    with_ctrl(ctrl_x, 'g', abort),
    named(ctrl_x, KeyName::backspace, backward_kill_line),
    with_ctrl(ctrl_x, 'h', backward_kill_line),  // where Backspace sends Ctrl-H
    with_ctrl(standard, 'y', yank),
    with_ctrl(standard, '_', undo),
    named(standard, KeyName::backspace, backward_delete_char),
    // Escape pressed alone, known by the pause after it.
    named(standard, KeyName::escape, prefix_meta),
    // Keys pressed with Alt.
    character(escape, 'b', backward_word),
    character(escape, 'f', forward_word),
    character(escape, 'd', kill_word),
    named(escape, KeyName::backspace, backward_kill_word),
    with_ctrl(escape, 'h', backward_kill_word),  // Alt-Backspace where Backspace sends Ctrl-H
    // Words swapped and their case changed, spaces deleted, and the kill ring walked.
    character(escape, 't', transpose_words),
    character(escape, 'u', upcase_word),
    character(escape, 'l', downcase_word),
    character(escape, 'c', capitalize_word),
    character(escape, '\\', delete_horizontal_space),
    with_ctrl(escape, 'l', clear_display),
    character(escape, 'y', yank_pop),
    // The cursor keys.
    named(standard, KeyName::up, previous_history),
    named(standard, KeyName::down, next_history),
    named(standard, KeyName::right, forward_char),
    named(standard, KeyName::left, backward_char),
    named(standard, KeyName::home, beginning_of_line),
    named(standard, KeyName::end, end_of_line),
    named(standard, KeyName::delete_key, delete_char),
    // Right and Left with Ctrl or Alt move by word; Ctrl-Delete, as readline binds it.
    named(standard, KeyName::right, forward_word, ctrl),
    named(standard, KeyName::left, backward_word, ctrl),
    named(escape, KeyName::right, forward_word),
    named(escape, KeyName::left, backward_word),
    named(standard, KeyName::delete_key, kill_word, ctrl),
    // The mark, searches for a character, revert, overwriting, quoting and abort.
    with_ctrl(standard, '@', set_mark),  // Ctrl-Space
    character(escape, ' ', set_mark),
    with_ctrl(ctrl_x, 'x', exchange_point_and_mark),
    with_ctrl(standard, ']', character_search),
    with_ctrl(escape, ']', character_search_backward),
    character(escape, 'r', revert_line),
    with_ctrl(escape, 'r', revert_line),
    named(standard, KeyName::insert, overwrite_mode),
    with_ctrl(standard, 'q', quoted_insert),  // when the terminal's flow control lets it by
    with_ctrl(standard, 'v', quoted_insert),
    with_ctrl(escape, 'g', abort),
    // The history beyond Up and Down, with Page Up and Page Down as Debian's /etc/inputrc
    // offers them.
    character(escape, '<', beginning_of_history),
    character(escape, '>', end_of_history),
    named(standard, KeyName::page_up, history_search_backward),
    named(standard, KeyName::page_down, history_search_forward),
    character(escape, '.', yank_last_arg),
    character(escape, '_', yank_last_arg),
    with_ctrl(escape, 'y', yank_nth_arg),
    // Ctrl-S reaches the program only where the terminal's flow control is off (stty -ixon);
    // the raw mode leaves that as it finds it.
    with_ctrl(standard, 's', forward_search_history),
    character(escape, 'p', non_incremental_reverse_search_history),
    character(escape, 'n', non_incremental_forward_search_history),
    // A count for the key after it: Alt with the digits, and with a minus.
    character(escape, '0', digit_argument),
    character(escape, '1', digit_argument),
    character(escape, '2', digit_argument),
    character(escape, '3', digit_argument),
    character(escape, '4', digit_argument),
    character(escape, '5', digit_argument),
    character(escape, '6', digit_argument),
    character(escape, '7', digit_argument),
    character(escape, '8', digit_argument),
    character(escape, '9', digit_argument),
    character(escape, '-', digit_argument),
};

// The prefix keys: Ctrl-X alone is bound to nothing, and begins the keys of its keymap.
struct Prefix {
  char character;
  Keymap keymap;
};

constexpr Prefix prefixes[] = {{'x', ctrl_x}};

// The console's own keys: keys that cmd, PowerShell's PSReadLine and clink edit with, for which
// a terminal's key would be unbound or mean something else.
constexpr ConsoleKeyBinding console_bindings[] = {
    // Escape without Alt empties the line, as in cmd and clink: kill-whole-line. At a console
    // it is a key of its own, not readline's prefix for Alt.
    {KeyName::escape, none, shift | ctrl, kill_whole_line},
    // Ctrl-Backspace deletes the word before the cursor, as Alt-Backspace does.
    {KeyName::backspace, ctrl, none, backward_kill_word},
    // F8 shows an older answer that begins with the text before the cursor, as in cmd and
    // PSReadLine: history-search-backward, as Page Up.
    {KeyName::f8, none, none, history_search_backward},
    // Ctrl-Home deletes back to the start of the line: unix-line-discard, as Ctrl-U, which
    // kills as backward-kill-line does and also empties the text that Alt-P seeks. Ctrl-End
    // deletes to the end: kill-line, as Ctrl-K.
    {KeyName::home, ctrl, none, unix_line_discard},
    {KeyName::end, ctrl, none, kill_line},
};

bool matches(const KeyBinding& row, const KeyPress& key, unsigned modifiers) {
  if (row.key != key.name || row.modifiers != modifiers) return false;
  return key.name != KeyName::character ||
         (key.character.size() == 1 && key.character[0] == row.character);
}

}  // namespace

std::span<const KeyBinding> keymap() {
  return bindings;
}

std::optional<KeyAction> find_binding(Keymap map, const KeyPress& key) {
  const unsigned modifiers = key.modifiers & ~modifier::alt;
  KeyPress small = key;
  if (map == escape && key.name == KeyName::character && modifiers == none &&
      key.character.size() == 1 && key.character[0] >= 'A' && key.character[0] <= 'Z') {
    small.character[0] = static_cast<char>(key.character[0] - 'A' + 'a');
  }
  for (const KeyBinding& row : bindings) {
    if (row.keymap == map && matches(row, small, modifiers)) return row.action;
  }
  return std::nullopt;
}

std::optional<Keymap> keymap_after(const KeyPress& key) {
  if (key.name != KeyName::character || key.modifiers != ctrl || key.character.size() != 1) {
    return std::nullopt;
  }
  for (const Prefix& prefix : prefixes) {
    if (prefix.character == key.character[0]) return prefix.keymap;
  }
  return std::nullopt;
}

std::span<const ConsoleKeyBinding> console_keys() {
  return console_bindings;
}

std::optional<KeyAction> find_console_binding(const KeyPress& key) {
  for (const ConsoleKeyBinding& row : console_bindings) {
    if (row.key == key.name && (key.modifiers & ~row.free) == row.held) return row.action;
  }
  return std::nullopt;
}

KeyPress terminal_form(KeyPress key) {
  switch (key.name) {
    case KeyName::backspace:
    case KeyName::enter:
    case KeyName::escape:
      key.modifiers &= modifier::alt;
      break;
    case KeyName::tab:
      key.modifiers &= ~modifier::ctrl;
      break;
    default:
      break;
  }
  return key;
}

}  // namespace calc
