// The key decoder: the bytes a terminal sends, a byte at a time, turned into the keys pressed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calc/line_editor/key_press.h"

namespace calc {

/// A byte alone as a key: a control byte is Ctrl with the character whose code is 64 more
/// (small, for a letter), but for the keys that send one (Escape, Tab, Enter, and Backspace as
/// DEL); any other byte is a character.
KeyPress key_of_byte(unsigned char byte);

/// Turns the bytes a terminal sends into the keys pressed, a byte at a time, since a key's
/// bytes may come in separate reads. Control bytes are Ctrl with their character, ESC before a
/// key is Alt with it, and escape sequences are looked up in one table of the sequences that
/// terminals send (key_decoder.cc lists them), xterm's modifier parameter read by its rule. A
/// sequence no key sends is read whole, as `KeyName::unknown`. A byte that begins no UTF-8
/// character is a character of its own. The text of a bracketed paste comes as characters,
/// its tabs and line breaks as the keys they are, and nothing else of it as a key. What the
/// keys do is the keymap's.
class KeyDecoder {
 public:
  /// Takes the next byte; the keys it completes are added to `keys`.
  void take(char byte, std::vector<KeyPress>& keys);

  /// No byte came for a while (see `KeyReader::pause`): an Escape followed by nothing is
  /// Escape pressed alone, and ESC [ M followed by nothing is st's Ctrl-Delete, ignored.
  void pause(std::vector<KeyPress>& keys);

  /// The Escape pressed alone has done its work: the key after it is no Alt key.
  void end_escape();

  /// The next byte is a key of its own, as after Ctrl-X, which readline reads one byte after.
  void read_one_byte() { state_ = State::one_byte; }

  /// The next byte, or the UTF-8 character it begins, is a character as typed, even a control
  /// character or Escape, as readline reads the key after quoted-insert.
  void read_verbatim() { state_ = State::verbatim; }

  /// Whether the next byte is to be read as typed (see `read_verbatim`).
  bool reads_verbatim() const { return state_ == State::verbatim; }

  /// A key came whole from elsewhere, a Windows console: a byte awaited alone or as typed is
  /// awaited no more.
  void read_as_usual() {
    if (state_ == State::one_byte || state_ == State::verbatim) state_ = State::ground;
  }

  /// Whether the key begun is one that a pause decides: an Escape, or a mouse report's start.
  bool awaits_pause() const { return state_ == State::escape || state_ == State::mouse_report; }
  /// Whether the bytes of an X10 mouse report are awaited.
  bool in_mouse_report() const { return state_ == State::mouse_report; }
  /// Whether a key has begun and not ended.
  bool begun() const { return state_ != State::ground; }
  /// Whether a bracketed paste has begun and not yet ended.
  bool in_paste() const { return in_paste_; }

 private:
  enum class State {
    ground,
    one_byte,           // after Ctrl-X: a byte as a key of its own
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
  void add(KeyPress key);
  void add_character(std::string character);
  void add_bytes_as_typed();

  std::vector<KeyPress>* keys_ = nullptr;  // where the byte taken adds its keys
  State state_ = State::ground;
  bool with_alt_ = false;           // the key being read came after an Escape: Alt with it
  bool after_lone_escape_ = false;  // the key being read came after Escape pressed alone
  std::string sequence_;            // the bytes of a sequence so far, from its ESC
  bool unusual_ = false;            // a sequence with intermediate bytes or long parameters
  std::size_t remaining_ = 0;       // bytes still to come of a mouse report or a UTF-8 character
  std::string character_;           // the bytes of a UTF-8 character so far
  char32_t code_point_ = 0;
  bool in_paste_ = false;
  std::size_t paste_end_matched_ = 0;  // bytes of the paste's end marker come so far
};

}  // namespace calc
