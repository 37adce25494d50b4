// Keys: the bytes a terminal sends, turned into the keys the line editor acts on.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace calc {

/// What a key typed at the terminal asks the line editor to do.
enum class KeyAction {
  insert,                     ///< the key is a character to put in the line
  enter,                      ///< CR or LF: the line is done
  left,                       ///< Left, Ctrl-B
  right,                      ///< Right, Ctrl-F
  home,                       ///< Home, Ctrl-A
  end,                        ///< End, Ctrl-E
  previous_line,              ///< Up, Ctrl-P
  next_line,                  ///< Down, Ctrl-N
  delete_before,              ///< Backspace (DEL or Ctrl-H)
  delete_under,               ///< Delete
  delete_or_end_input,        ///< Ctrl-D
  delete_to_end,              ///< Ctrl-K
  delete_to_start,            ///< Ctrl-U
  delete_spaced_word_before,  ///< Ctrl-W: back to a space
  word_left,                  ///< Alt-B, Ctrl-Left
  word_right,                 ///< Alt-F, Ctrl-Right
  delete_word_before,         ///< Alt-Backspace: back to the start of a word
  delete_word_after,          ///< Alt-D
  yank,                       ///< Ctrl-Y: put back what the deletes above took
  undo,                       ///< Ctrl-_, Ctrl-X Ctrl-U
  transpose,                  ///< Ctrl-T
  search_backward,            ///< Ctrl-R
  cancel,                     ///< Ctrl-G
  clear_screen,               ///< Ctrl-L
  escape,                     ///< Escape pressed alone, known by the pause after it
};

/// A key: its action, and for `insert` the character's bytes: one UTF-8 character, or one
/// byte that begins none, kept as typed.
struct Key {
  KeyAction action;
  std::string character;
};

/// Turns the bytes a terminal sends into keys, a byte at a time, since a key's bytes may come
/// in separate reads. The sequences that terminals send for keys are taken whole, so that no
/// byte of one reaches the line, and so are Alt combinations and control keys without an
/// action. A byte that begins no UTF-8 character is a key of its own. After Escape pressed
/// alone, a key that has an Alt binding is that Alt key, however long after it comes, for
/// terminals whose Alt sends no Escape. The text of a bracketed paste is text: its control
/// characters and sequences edit nothing.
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

  /// Whether a bracketed paste has begun and not yet ended.
  bool in_paste() const { return in_paste_; }

 private:
  enum class State {
    ground,
    control_x,          // after Ctrl-X, which begins two-key commands
    escape,             // after ESC
    after_lone_escape,  // after ESC and a pause: Escape pressed alone
    paste_end,          // after ESC in a paste: perhaps its end marker
    control_sequence,   // after ESC [
    single_shift,       // after ESC O
    linux_function,     // after ESC [ [, the Linux console's F1 to F5
    mouse_report,       // after ESC [ M, the three bytes of an X10 mouse report
    character,          // within a UTF-8 character
  };

  void take_in_ground(unsigned char byte);
  void take_in_escape(unsigned char byte);
  void take_after_lone_escape(unsigned char byte);
  void take_in_control_sequence(unsigned char byte);
  void take_in_single_shift(unsigned char byte);
  void take_in_character(unsigned char byte);
  void take_in_paste(unsigned char byte);
  void take_in_paste_end(unsigned char byte);
  void end_control_sequence(unsigned char final_byte);
  bool begin_character(unsigned char byte);
  void begin_sequence(State state);
  void add(KeyAction action, std::string character = {});
  void add_if(std::optional<Key> key);
  void add_bytes_as_typed();

  State state_ = State::ground;
  bool with_alt_ = false;           // the key being read came after an Escape: an Alt combination
  bool after_lone_escape_ = false;  // the key being read came after Escape pressed alone
  std::string parameters_;          // a sequence's parameter bytes, only the first few
  bool unusual_ = false;            // a sequence with intermediate bytes or long parameters
  std::size_t remaining_ = 0;       // bytes still to come of a mouse report or a UTF-8 character
  std::string character_;           // the bytes of a UTF-8 character so far
  char32_t code_point_ = 0;
  bool in_paste_ = false;
  std::size_t paste_end_matched_ = 0;  // bytes of the paste's end marker come so far
  std::deque<Key> ready_;
};

}  // namespace calc
