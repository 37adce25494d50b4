// Keys: the bytes a terminal sends, turned into the keys the line editor acts on.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

/// A row of the keymap: a key's bytes as a terminal sends them, and the editing function it is
/// bound to.
struct KeyBinding {
  std::string_view keys;
  KeyAction action;
};

/// The keymap: every key that edits, in each form that xterm and its kin, rxvt, st and the
/// Linux console send it, as bash binds them in emacs mode (with Debian's /etc/inputrc), and
/// the one sequence that only the Windows console's keys send, for its Escape. Characters
/// insert themselves and are in no row.
std::span<const KeyBinding> keymap();

/// A key: its action, and for `self_insert` the character's bytes: one UTF-8 character, or one
/// byte that begins none, kept as typed; for `digit_argument`, the digit or the minus.
struct Key {
  KeyAction action;
  std::string character;
  bool with_alt;  ///< the key came after an Escape, as Alt sends it: in a search, that Escape
                  ///< ends the search first
};

/// Turns the bytes a terminal sends into keys, a byte at a time, since a key's bytes may come
/// in separate reads. The sequences that terminals send for keys are taken whole, so that no
/// byte of one reaches the line, and so are Alt combinations and control keys without an
/// action, which come as `unbound`. A byte that begins no UTF-8 character is a key of its own.
/// After Escape pressed alone, a key that has an Alt binding is that Alt key, however long after it
/// comes, for terminals whose Alt sends no Escape. The text of a bracketed paste is text: its
/// control characters and sequences edit nothing. After a key that reads the key typed after it
/// (quoted-insert and the character searches), that key's first byte, or the UTF-8 character
/// it begins, is a character as typed, even a control character or Escape, as readline reads
/// it.
class KeyReader {
 public:
  /// Takes the next byte.
  void take(char byte);

  /// The next key that the bytes taken complete, oldest first; nothing when none is ready.
  std::optional<Key> next_key();

  /// Whether the key begun is one that a pause decides (see `pause`): its rest is waited for
  /// only so long.
  bool awaits_pause() const { return state_ == State::escape || state_ == State::mouse_report; }

  /// Whether the bytes of an X10 mouse report are awaited, which a terminal sends with its
  /// start, all at once.
  bool in_mouse_report() const { return state_ == State::mouse_report; }

  /// No byte came for a while. Timing decides only what readline also decides by it, or what
  /// no byte can tell, and nothing else: a slow or lossy link may part a key's bytes by any
  /// pause, so once `ESC [`, `ESC O`, a UTF-8 character or a paste's marker has begun, its rest
  /// is waited for however long it takes, and `ESC`, a pause, then `[` or `O` begins a
  /// sequence as it does unsplit. A pause decides two things. An Escape followed by nothing was
  /// pressed alone, as a terminal sends a key's bytes together: it ends a search, as readline's
  /// search takes an Escape with no key soon after it, and the key after it, however late, is
  /// Alt with that key where Alt has a binding, as readline waits for the key after Escape. And
  /// `ESC [ M` followed by nothing is st's Ctrl-Delete, not the start of an X10 mouse report,
  /// whose bytes a terminal sends all at once: the keys typed after it act as themselves.
  void pause();

  /// The Escape pressed alone has done its work (it ended a search): the key after it acts as
  /// itself.
  void end_escape();

  /// Whether a key has begun and not ended: an Escape, a sequence or a UTF-8 character.
  bool begun() const { return state_ != State::ground; }

  /// The next key's first byte, or the UTF-8 character it begins, is a character as typed, as
  /// after quoted-insert: quoted-insert with a negative count quotes that many keys. Only
  /// between keys, with none read and waiting: returns whether it was so.
  bool read_verbatim() {
    if (state_ != State::ground || !ready_.empty()) return false;
    state_ = State::verbatim;
    return true;
  }

  /// Whether a bracketed paste has begun and not yet ended.
  bool in_paste() const { return in_paste_; }

 private:
  enum class State {
    ground,
    prefix,             // after a control key that only begins keys, Ctrl-X
    escape,             // after ESC
    after_lone_escape,  // after ESC and a pause: Escape pressed alone
    paste_end,          // after ESC in a paste: perhaps its end marker
    control_sequence,   // after ESC [
    single_shift,       // after ESC O
    linux_function,     // after ESC [ [, the Linux console's F1 to F5
    mouse_report,       // after ESC [ M, the three bytes of an X10 mouse report
    character,          // within a UTF-8 character
    verbatim,           // after quoted-insert or a character search: a byte as typed
  };

  void take_in_ground(unsigned char byte);
  void take_control(unsigned char byte);
  void take_in_prefix(unsigned char byte);
  void take_in_escape(unsigned char byte);
  void take_after_lone_escape(unsigned char byte);
  void take_in_control_sequence(unsigned char byte);
  void take_in_single_shift(unsigned char byte);
  void take_in_character(unsigned char byte);
  void take_in_paste(unsigned char byte);
  void take_in_paste_end(unsigned char byte);
  void take_verbatim(unsigned char byte);
  void add_parameter(unsigned char byte);
  void end_sequence(unsigned char final_byte);
  bool begin_character(unsigned char byte);
  void begin_sequence(State state, unsigned char introducer);
  void add(KeyAction action, std::string character = {}, bool with_alt = false);
  bool add_alt(unsigned char byte);
  bool add_bound(std::string_view keys);
  void add_key(std::string_view keys);
  void add_bytes_as_typed();

  State state_ = State::ground;
  bool with_alt_ = false;           // the key being read came after an Escape: an Alt combination
  bool after_lone_escape_ = false;  // the key being read came after Escape pressed alone
  std::string keys_;                // the bytes of a prefixed key or a sequence so far
  bool unusual_ = false;            // a sequence with intermediate bytes or long parameters
  std::size_t remaining_ = 0;       // bytes still to come of a mouse report or a UTF-8 character
  std::string character_;           // the bytes of a UTF-8 character so far
  char32_t code_point_ = 0;
  bool in_paste_ = false;
  std::size_t paste_end_matched_ = 0;  // bytes of the paste's end marker come so far
  std::deque<Key> ready_;
};

}  // namespace calc
