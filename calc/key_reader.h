#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace calc {

/// What a key typed at the terminal asks the line editor to do.
enum class KeyAction {
  insert,               ///< the key is a character to put in the line
  enter,                ///< CR or LF: the line is done
  left,                 ///< Left, Ctrl-B
  right,                ///< Right, Ctrl-F
  home,                 ///< Home, Ctrl-A
  end,                  ///< End, Ctrl-E
  previous_line,        ///< Up, Ctrl-P
  next_line,            ///< Down, Ctrl-N
  delete_before,        ///< Backspace (DEL or Ctrl-H)
  delete_under,         ///< Delete
  delete_or_end_input,  ///< Ctrl-D
  delete_to_end,        ///< Ctrl-K
  delete_to_start,      ///< Ctrl-U
  delete_word_before,   ///< Ctrl-W
};

/// A key: its action, and for `insert` the character's UTF-8 bytes.
struct Key {
  KeyAction action;
  std::string character;
};

/// Turns the bytes a terminal sends into keys, a byte at a time, since a key's bytes may come
/// in separate reads. Escape sequences are taken whole, so that no byte of an unknown one
/// reaches the line; so are control keys without an action and bytes that are not UTF-8.
class KeyReader {
 public:
  /// Takes the next byte; the key it completes, if it completes one the editor acts on.
  std::optional<Key> take(char byte);

 private:
  enum class State { ground, escape, control_sequence, single_shift, character };

  std::optional<Key> take_in_ground(unsigned char byte);
  std::optional<Key> end_control_sequence(unsigned char final_byte);

  State state_ = State::ground;
  std::string parameters_;   // a control sequence's parameter bytes, only the first few
  bool unusual_ = false;     // a sequence with intermediate bytes or long parameters
  std::string character_;    // the bytes of a UTF-8 character so far
  std::size_t missing_ = 0;  // its continuation bytes still to come
  char32_t code_point_ = 0;
  char32_t lowest_ = 0;  // the lowest code point its length may encode
};

}  // namespace calc
