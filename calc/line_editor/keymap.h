// The keymap: each key and the readline function it runs, in readline's keymaps (the standard
// keys, Alt as the Escape prefix, and Ctrl-X's), and a Windows console's own keys laid over it
// there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "calc/line_editor/key_press.h"

namespace calc {

/// What a key typed at the terminal asks the line editor to do: the editing functions, named
/// as readline names them.
enum class KeyAction {
  self_insert,             ///< the key is a character to put in the line
  accept_line,             ///< Enter: the line is done
  backward_char,           ///< Left, Ctrl-B
  forward_char,            ///< Right, Ctrl-F
  beginning_of_line,       ///< Home, Ctrl-A
  end_of_line,             ///< End, Ctrl-E
  previous_history,        ///< Up, Ctrl-P
  next_history,            ///< Down, Ctrl-N
  backward_delete_char,    ///< Backspace (DEL or Ctrl-H)
  delete_char,             ///< Delete
  delete_char_or_eof,      ///< Ctrl-D: readline's delete-char, which on an empty line is the
                           ///< end of the input; named for both, as the editor acts on both
  kill_line,               ///< Ctrl-K
  unix_line_discard,       ///< Ctrl-U
  unix_word_rubout,        ///< Ctrl-W: back to a space
  backward_word,           ///< Alt-B, Ctrl-Left, Alt-Left
  forward_word,            ///< Alt-F, Ctrl-Right, Alt-Right
  backward_kill_word,      ///< Alt-Backspace: back to the start of a word
  kill_word,               ///< Alt-D, Ctrl-Delete
  yank,                    ///< Ctrl-Y: put back a piece of the kill ring
  undo,                    ///< Ctrl-_, Ctrl-X Ctrl-U
  transpose_chars,         ///< Ctrl-T
  reverse_search_history,  ///< Ctrl-R
  abort,                   ///< Ctrl-G
  clear_screen,            ///< Ctrl-L
  clear_display,           ///< Alt-Ctrl-L: Ctrl-L, and the terminal's scrollback cleared too
  prefix_meta,             ///< Escape pressed alone, known by the pause after it: the key after
                           ///< it is that key with Alt, and it ends a search
  // Words swapped and their case changed, spaces deleted, a kill back to the line's start, and
  // the kill ring walked.
  transpose_words,          ///< Alt-T
  upcase_word,              ///< Alt-U
  downcase_word,            ///< Alt-L
  capitalize_word,          ///< Alt-C
  delete_horizontal_space,  ///< Alt-\ (backslash)
  backward_kill_line,       ///< Ctrl-X Backspace
  yank_pop,                 ///< Alt-Y: right after a yank, the piece of the kill ring before

  // The mark, searches for a character, revert, overwriting and quoting.
  set_mark,                   ///< Ctrl-Space, Ctrl-@, Alt-Space
  exchange_point_and_mark,    ///< Ctrl-X Ctrl-X
  character_search,           ///< Ctrl-]: to the next place of the key typed after it
  character_search_backward,  ///< Alt-Ctrl-]: to its last place before the cursor
  revert_line,                ///< Alt-R, Alt-Ctrl-R: the line as it was before its changes
  overwrite_mode,             ///< Insert: characters typed take the place of those under it
  quoted_insert,              ///< Ctrl-Q, Ctrl-V: the key after it goes into the line as typed
  // The history beyond Up and Down.
  beginning_of_history,     ///< Alt-<: the oldest answer
  end_of_history,           ///< Alt->: back to the line being typed
  history_search_backward,  ///< Page Up: an older answer that starts as the line does up to
                            ///< the cursor
  history_search_forward,   ///< Page Down: a newer one
  yank_last_arg,            ///< Alt-., Alt-_: the last word of the answer before; again, of the
                            ///< one before that
  yank_nth_arg,             ///< Alt-Ctrl-Y: the second word of the answer before
  forward_search_history,   ///< Ctrl-S, where the terminal passes it on: Ctrl-R forward
  non_incremental_reverse_search_history,  ///< Alt-P: a text typed in full, then sought back
  non_incremental_forward_search_history,  ///< Alt-N: sought forward
  kill_whole_line,  ///< Escape at a Windows console: the whole line, onto the kill ring
  // A count for the key after it.
  digit_argument,  ///< Alt-0 to Alt-9, Alt--: begins a count; the key's digit or minus is its
                   ///< `character`
  unbound,         ///< a key the keymap binds nothing to: it does nothing but cancel a count,
                   ///< as readline aborts on such a key
};

/// Whether a key reads the key typed after it as typed, and acts on it: quoted-insert and the
/// character searches.
constexpr bool reads_next_key(KeyAction action) {
  return action == KeyAction::quoted_insert || action == KeyAction::character_search ||
         action == KeyAction::character_search_backward;
}

/// readline's keymaps, each of keys: the standard one; the Escape prefix's, which holds Alt with
/// a key as the key after an Escape; and the one of the keys after Ctrl-X.
enum class Keymap : std::uint8_t { standard, escape, ctrl_x };

/// A row of the keymap: a key in one of readline's keymaps, and the editing function it runs.
struct KeyBinding {
  Keymap keymap;
  KeyName key;
  char character;      ///< for a character key, the character (small with Ctrl); else 0
  unsigned modifiers;  ///< Ctrl and Shift, as `modifier` counts them; Alt is the Escape keymap
  KeyAction action;
};

/// The keymap: every key that edits, as bash binds it in emacs mode (with Debian's
/// /etc/inputrc). Characters insert themselves and are in no row; Tab inserts a space.
std::span<const KeyBinding> keymap();

/// The function a key runs in `keymap`: Alt with a capital letter as with the small one, as
/// readline runs Meta with the lowercase letter for Meta with the uppercase one; none for a key
/// bound to nothing.
std::optional<KeyAction> find_binding(Keymap keymap, const KeyPress& key);

/// The keymap a prefix key begins, as Ctrl-X begins readline's Ctrl-X keymap.
std::optional<Keymap> keymap_after(const KeyPress& key);

/// A row of a Windows console's own keys: a key with the modifiers `held`, and any of `free`
/// besides, and the readline function it runs there.
struct ConsoleKeyBinding {
  KeyName key;
  unsigned held;
  unsigned free;
  KeyAction action;
};

/// A Windows console's own keys, as cmd and PowerShell know them, laid over the keymap at a
/// Windows console alone: Escape empties the line, Ctrl-Backspace, F8, Ctrl-Home, Ctrl-End.
std::span<const ConsoleKeyBinding> console_keys();

/// The function a key runs at a Windows console by its own keys; none for the others.
std::optional<KeyAction> find_console_binding(const KeyPress& key);

/// A console's key as a terminal tells it: Shift and Ctrl, which a terminal sends no other
/// byte for, dropped from Backspace, Enter and Escape, and Ctrl from Tab.
KeyPress terminal_form(KeyPress key);

}  // namespace calc
