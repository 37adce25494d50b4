#include "calc/key_reader.h"

namespace calc {
namespace {

constexpr unsigned char escape = 0x1B;
constexpr std::size_t kept_parameters = 4;  // more than any sequence the editor knows

std::optional<Key> action(KeyAction action) {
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
    case 0x15:
      return action(KeyAction::delete_to_start);
    case 0x17:
      return action(KeyAction::delete_word_before);
    default:
      return std::nullopt;
  }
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

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// A code point the line may hold: not a surrogate, not beyond Unicode, not a C1 control,
// which a terminal might act on when the line is shown.
bool is_printable(char32_t code_point) {
  return code_point >= 0xA0 && (code_point < 0xD800 || code_point > 0xDFFF) &&
         code_point <= 0x10FFFF;
}

}  // namespace

std::optional<Key> KeyReader::take(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::ground:
      break;
    case State::escape:
      if (value == '[') {
        state_ = State::control_sequence;
        parameters_.clear();
        return std::nullopt;
      }
      if (value == 'O') {
        state_ = State::single_shift;
        return std::nullopt;
      }
      // Esc twice: Alt with a key whose own sequence follows, ignored with it.
      if (value == escape) {
        unusual_ = true;
        return std::nullopt;
      }
      state_ = State::ground;
      // Alt with a key is ignored; a control key after a lone Esc still counts.
      if (!is_control(value)) return std::nullopt;
      break;
    case State::control_sequence:
      if (value >= 0x30 && value <= 0x3F) {
        if (parameters_.size() < kept_parameters) {
          parameters_ += byte;
        } else {
          unusual_ = true;
        }
        return std::nullopt;
      }
      if (value >= 0x20 && value <= 0x2F) {
        unusual_ = true;
        return std::nullopt;
      }
      state_ = State::ground;
      if (value >= 0x40 && value <= 0x7E) return end_control_sequence(value);
      // A byte no sequence may hold cuts it short and counts as itself.
      break;
    case State::single_shift:
      state_ = State::ground;
      if (!is_control(value)) return unusual_ ? std::nullopt : cursor_key(value);
      break;
    case State::character:
      if ((value & 0xC0) == 0x80) {
        character_ += byte;
        code_point_ = (code_point_ << 6) | (value & 0x3FU);
        if (--missing_ > 0) return std::nullopt;
        state_ = State::ground;
        if (code_point_ < lowest_ || !is_printable(code_point_)) return std::nullopt;
        return Key{KeyAction::insert, character_};
      }
      // A character cut short is dropped; the byte that cut it counts as itself.
      state_ = State::ground;
      break;
  }
  return take_in_ground(value);
}

std::optional<Key> KeyReader::take_in_ground(unsigned char byte) {
  if (byte == escape) {
    state_ = State::escape;
    unusual_ = false;
    return std::nullopt;
  }
  if (is_control(byte)) return control_key(byte);
  if (byte < 0x80) return Key{KeyAction::insert, std::string(1, static_cast<char>(byte))};
  // A UTF-8 lead byte: its length, the bits it carries and the least code point it may
  // encode, so that an over-long form is refused. Any other byte is no character's start.
  if (byte >= 0xC2 && byte <= 0xDF) {
    missing_ = 1;
    code_point_ = byte & 0x1FU;
    lowest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    missing_ = 2;
    code_point_ = byte & 0x0FU;
    lowest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    missing_ = 3;
    code_point_ = byte & 0x07U;
    lowest_ = 0x10000;
  } else {
    return std::nullopt;
  }
  state_ = State::character;
  character_.assign(1, static_cast<char>(byte));
  return std::nullopt;
}

std::optional<Key> KeyReader::end_control_sequence(unsigned char final_byte) {
  if (unusual_) return std::nullopt;
  if (parameters_.empty()) return cursor_key(final_byte);
  if (final_byte != '~') return std::nullopt;
  if (parameters_ == "1" || parameters_ == "7") return action(KeyAction::home);
  if (parameters_ == "4" || parameters_ == "8") return action(KeyAction::end);
  if (parameters_ == "3") return action(KeyAction::delete_under);
  return std::nullopt;
}

}  // namespace calc
