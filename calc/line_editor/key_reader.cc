// Keys: the bytes a terminal sends, a byte at a time, turned into keys: control keys, escape
// sequences, Alt combinations, UTF-8 characters and bracketed pastes.
#include "calc/line_editor/key_reader.h"

#include <string_view>

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

constexpr unsigned char escape = 0x1B;
constexpr std::size_t kept_parameters = 4;  // more than any sequence the editor knows
constexpr std::string_view paste_end_marker = "\x1b[201~";

Key action(KeyAction action) {
  return Key{action, {}};
}

// Control keys as bash binds them in emacs mode; the others do nothing.
std::optional<Key> control_key(unsigned char byte) {
  switch (byte) {
    case 0x01:
      return action(KeyAction::home);
    case 0x02:
      return action(KeyAction::left);
    case 0x04:
      return action(KeyAction::delete_or_end_input);
    case 0x05:
      return action(KeyAction::end);
    case 0x06:
      return action(KeyAction::right);
    case 0x08:
    case 0x7F:
      return action(KeyAction::delete_before);
    case '\n':
    case '\r':
      return action(KeyAction::enter);
    case '\t':
      // Tab separates values as a space does, so that tab-separated values, typed or pasted,
      // are read as they are from a pipe.
      return Key{KeyAction::insert, " "};
    case 0x0B:
      return action(KeyAction::delete_to_end);
    case 0x0E:
      return action(KeyAction::next_line);
    case 0x10:
      return action(KeyAction::previous_line);
    case 0x07:
      return action(KeyAction::cancel);
    case 0x0C:
      return action(KeyAction::clear_screen);
    case 0x12:
      return action(KeyAction::search_backward);
    case 0x14:
      return action(KeyAction::transpose);
    case 0x15:
      return action(KeyAction::delete_to_start);
    case 0x17:
      return action(KeyAction::delete_spaced_word_before);
    case 0x19:
      return action(KeyAction::yank);
    case 0x1F:
      return action(KeyAction::undo);
    default:
      return std::nullopt;
  }
}

// Keys pressed with Alt, which come as ESC and the key, as bash binds them; with Shift too, as
// readline takes Alt with a capital letter for Alt with the small one.
std::optional<Key> alt_key(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
  switch (byte) {
    case 'b':
      return action(KeyAction::word_left);
    case 'f':
      return action(KeyAction::word_right);
    case 'd':
      return action(KeyAction::delete_word_after);
    case 0x08:
    case 0x7F:
      return action(KeyAction::delete_word_before);
    default:
      return std::nullopt;
  }
}

// Right and Left with Ctrl (ESC [ 1 ; 5 C, or ESC [ 5 C), or with Alt as ESC before the key's
// own sequence (ESC ESC [ C), move by word, as Debian's bash binds them.
std::optional<Key> word_key(unsigned char final_byte) {
  if (final_byte == 'C') return action(KeyAction::word_right);
  if (final_byte == 'D') return action(KeyAction::word_left);
  return std::nullopt;
}

// The cursor keys, whose final byte is the same after ESC [ and after ESC O.
std::optional<Key> cursor_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return action(KeyAction::previous_line);
    case 'B':
      return action(KeyAction::next_line);
    case 'C':
      return action(KeyAction::right);
    case 'D':
      return action(KeyAction::left);
    case 'H':
      return action(KeyAction::home);
    case 'F':
      return action(KeyAction::end);
    default:
      return std::nullopt;
  }
}

// After ESC [ without parameters: the cursor keys, and st's Delete.
std::optional<Key> control_sequence_key(unsigned char final_byte) {
  if (final_byte == 'P') return action(KeyAction::delete_under);
  return cursor_key(final_byte);
}

// After ESC O: the cursor keys, and rxvt's Ctrl-Right and Ctrl-Left.
std::optional<Key> single_shift_key(unsigned char final_byte) {
  if (final_byte == 'c') return action(KeyAction::word_right);
  if (final_byte == 'd') return action(KeyAction::word_left);
  return cursor_key(final_byte);
}

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

bool is_parameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}

bool is_intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

bool is_final(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void KeyReader::take(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::ground:
      take_in_ground(value);
      return;
    case State::control_x:
      // Ctrl-X Ctrl-U undoes; after Ctrl-X any other key acts as itself.
      state_ = State::ground;
      if (value == 0x15) {
        add(KeyAction::undo);
      } else {
        take_in_ground(value);
      }
      return;
    case State::escape:
      take_in_escape(value);
      return;
    case State::after_lone_escape:
      take_after_lone_escape(value);
      return;
    case State::paste_end:
      take_in_paste_end(value);
      return;
    case State::control_sequence:
      take_in_control_sequence(value);
      return;
    case State::single_shift:
      take_in_single_shift(value);
      return;
    case State::linux_function:
      state_ = State::ground;
      if (!is_final(value)) take_in_ground(value);  // cut short: the byte counts as itself
      return;
    case State::mouse_report:
      if (--remaining_ == 0) state_ = State::ground;
      return;
    case State::character:
      take_in_character(value);
      return;
  }
}

std::optional<Key> KeyReader::next_key() {
  if (ready_.empty()) return std::nullopt;
  Key key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

void KeyReader::pause() {
  if (state_ == State::mouse_report) state_ = State::ground;  // cut short: st's Ctrl-Delete
  if (state_ != State::escape) return;
  add(KeyAction::escape);
  // Escape twice, together or with a pause between, is no lone Escape: the key after it acts
  // as itself, as readline takes Escape Escape for a key of its own.
  state_ = with_alt_ || after_lone_escape_ ? State::ground : State::after_lone_escape;
}

void KeyReader::end_escape() {
  if (state_ == State::after_lone_escape) state_ = State::ground;
}

void KeyReader::take_in_ground(unsigned char byte) {
  with_alt_ = false;
  after_lone_escape_ = false;
  if (in_paste_) {
    take_in_paste(byte);
    return;
  }
  if (byte == escape) {
    state_ = State::escape;
    return;
  }
  if (byte == 0x18) {
    state_ = State::control_x;
    return;
  }
  if (is_control(byte)) {
    add_if(control_key(byte));
    return;
  }
  if (byte < 0x80 || !begin_character(byte)) {
    add(KeyAction::insert, std::string(1, static_cast<char>(byte)));
  }
}

void KeyReader::take_in_escape(unsigned char byte) {
  if (byte == '[') {
    begin_sequence(State::control_sequence);
  } else if (byte == 'O') {
    begin_sequence(State::single_shift);
  } else if (byte == escape) {
    with_alt_ = true;  // Alt with a key whose own sequence follows, such as Alt-Left
  } else if (byte >= 0x80) {
    // Alt with a character: taken whole, and ignored.
    state_ = State::ground;
    if (begin_character(byte)) with_alt_ = true;
  } else {
    // Alt with a key: one key, which does nothing unless it is bound (Alt-Enter is not).
    state_ = State::ground;
    add_if(alt_key(byte));
  }
}

// Escape pressed alone, then a key: the Alt key when it has an Alt binding, as terminals whose Alt
// sends no Escape need; `[` or `O`, a key's sequence parted from its Escape by a slow link;
// otherwise the key itself.
void KeyReader::take_after_lone_escape(unsigned char byte) {
  state_ = State::ground;
  if (byte == '[' || byte == 'O') {
    take_in_escape(byte);
    return;
  }
  const std::optional<Key> alt = alt_key(byte);
  if (alt) {
    add_if(alt);
    return;
  }
  take_in_ground(byte);
  // A key's own sequence: Left and Right are then Alt-Left and Alt-Right.
  if (state_ == State::escape) after_lone_escape_ = true;
}

void KeyReader::take_in_control_sequence(unsigned char byte) {
  if (parameters_.empty() && !unusual_) {
    if (byte == '[') {
      state_ = State::linux_function;
      return;
    }
    if (byte == 'M') {
      state_ = State::mouse_report;
      remaining_ = 3;
      return;
    }
  }
  if (is_parameter(byte)) {
    if (parameters_.size() < kept_parameters) {
      parameters_ += static_cast<char>(byte);
    } else {
      unusual_ = true;
    }
    return;
  }
  // rxvt ends its Shift keys with '$', which is otherwise an intermediate byte.
  if (byte == '$') {
    state_ = State::ground;
    return;
  }
  if (is_intermediate(byte)) {
    unusual_ = true;
    return;
  }
  state_ = State::ground;
  if (is_final(byte)) {
    end_control_sequence(byte);
  } else {
    take_in_ground(byte);  // a byte no sequence may hold cuts it short and counts as itself
  }
}

void KeyReader::take_in_single_shift(unsigned char byte) {
  // A modifier may come before the key, as in ESC O 5 P.
  if (is_parameter(byte)) {
    if (parameters_.size() < kept_parameters) parameters_ += static_cast<char>(byte);
    return;
  }
  state_ = State::ground;
  if (!is_final(byte)) {
    take_in_ground(byte);
  } else if (parameters_.empty() && after_lone_escape_ && word_key(byte)) {
    add_if(word_key(byte));
  } else if (parameters_.empty() && !with_alt_) {
    add_if(single_shift_key(byte));
  }
}

void KeyReader::take_in_character(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    // A character cut short: its bytes as typed, then the byte that cut it as itself.
    state_ = State::ground;
    if (!with_alt_) add_bytes_as_typed();
    take_in_ground(byte);
    return;
  }
  character_ += static_cast<char>(byte);
  code_point_ = (code_point_ << 6) | (byte & 0x3FU);
  if (--remaining_ > 0) return;
  state_ = State::ground;
  if (with_alt_) return;
  // An over-long form, a surrogate or a value beyond Unicode is no character.
  if (!is_well_formed(code_point_, character_.size())) {
    add_bytes_as_typed();
    return;
  }
  // A C1 control is a control key, and a terminal might act on it when the line is shown.
  if (code_point_ < 0xA0) return;
  add(KeyAction::insert, character_);
}

// A paste's text goes into the line as typed text: a tab as a space, a line break as Enter, so
// that pasted lines are entered one by one, and no other control character, nor any sequence,
// acts as a key. Its ESC may begin the end marker.
void KeyReader::take_in_paste(unsigned char byte) {
  if (byte == escape) {
    state_ = State::paste_end;
    paste_end_matched_ = 1;
  } else if (byte == '\t' || byte == '\r' || byte == '\n') {
    add_if(control_key(byte));
  } else if (is_control(byte)) {
    return;
  } else if (byte < 0x80 || !begin_character(byte)) {
    add(KeyAction::insert, std::string(1, static_cast<char>(byte)));
  }
}

void KeyReader::take_in_paste_end(unsigned char byte) {
  if (static_cast<char>(byte) == paste_end_marker[paste_end_matched_]) {
    if (++paste_end_matched_ < paste_end_marker.size()) return;
    state_ = State::ground;
    in_paste_ = false;
    return;
  }
  // No end marker after all: the bytes after its ESC are text.
  state_ = State::ground;
  for (char text : paste_end_marker.substr(1, paste_end_matched_ - 1)) {
    add(KeyAction::insert, std::string(1, text));
  }
  take_in_ground(byte);
}

bool KeyReader::begin_character(unsigned char byte) {
  const Utf8Lead lead = utf8_lead(byte);
  if (lead.length < 2) return false;
  state_ = State::character;
  remaining_ = lead.length - 1;
  code_point_ = lead.bits;
  character_.assign(1, static_cast<char>(byte));
  return true;
}

void KeyReader::end_control_sequence(unsigned char final_byte) {
  if (unusual_) return;
  // Alt-Left and Alt-Right, ESC before the key's own sequence, move by word; so do Left and
  // Right after Escape pressed alone.
  if (parameters_.empty() && (with_alt_ || after_lone_escape_) && word_key(final_byte)) {
    add_if(word_key(final_byte));
    return;
  }
  if (with_alt_) return;
  if (parameters_.empty()) {
    add_if(control_sequence_key(final_byte));
    return;
  }
  if (parameters_ == "1;5" || parameters_ == "5") {
    add_if(word_key(final_byte));
    return;
  }
  if (final_byte != '~') return;
  if (parameters_ == "1" || parameters_ == "7") {
    add(KeyAction::home);
  } else if (parameters_ == "4" || parameters_ == "8") {
    add(KeyAction::end);
  } else if (parameters_ == "3") {
    add(KeyAction::delete_under);
  } else if (parameters_ == "200") {
    in_paste_ = true;
  } else if (parameters_ == "201") {
    in_paste_ = false;
  }
}

void KeyReader::begin_sequence(State state) {
  state_ = state;
  parameters_.clear();
  unusual_ = false;
}

void KeyReader::add(KeyAction action, std::string character) {
  ready_.push_back(Key{action, std::move(character)});
}

void KeyReader::add_if(std::optional<Key> key) {
  if (key) ready_.push_back(std::move(*key));
}

void KeyReader::add_bytes_as_typed() {
  for (char byte : character_) add(KeyAction::insert, std::string(1, byte));
}

}  // namespace calc
