// Reading a choice and a number: the choice with its base taken from its prefix, the operand
// as a double narrowed into the float range, white space and refused lines passed over.
#include "calc/reading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace calc {
namespace {

// The classic locale's white space; the program never sets another.
bool is_white_space(int character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

// The value of a digit character in any base up to 16; 16 or more when it is no digit.
int digit_value(int character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return std::numeric_limits<int>::max();
}

// Takes characters of the choice text, never more than the limit allows.
class ChoiceText {
 public:
  explicit ChoiceText(std::istream& in) : input_(in) {}

  /// The next character if the limit leaves room for it, else end of file.
  int peek() { return taken_ < max_choice_text ? input_.peek() : std::char_traits<char>::eof(); }

  void take() {
    input_.advance();
    ++taken_;
  }

  bool take_if(int character) {
    if (peek() != character) return false;
    take();
    return true;
  }

 private:
  InputCursor input_;
  std::size_t taken_ = 0;
};

// Where the number text stands after its last character.
enum class Stage {
  start,
  sign,
  point,  // a point with no digit before it
  whole,
  fraction,
  exponent_letter,
  exponent_sign,
  exponent_digits,
  stopped,  // the character cannot continue the number
};

bool is_digit(int character) {
  return character >= '0' && character <= '9';
}

Stage next_stage(Stage stage, int character) {
  const bool digit = is_digit(character);
  const bool sign = character == '+' || character == '-';
  const bool exponent = character == 'e' || character == 'E';
  switch (stage) {
    case Stage::start:
      if (sign) return Stage::sign;
      [[fallthrough]];
    case Stage::sign:
      if (digit) return Stage::whole;
      return character == '.' ? Stage::point : Stage::stopped;
    case Stage::point:
      return digit ? Stage::fraction : Stage::stopped;
    case Stage::whole:
      if (digit) return Stage::whole;
      if (character == '.') return Stage::fraction;
      return exponent ? Stage::exponent_letter : Stage::stopped;
    case Stage::fraction:
      if (digit) return Stage::fraction;
      return exponent ? Stage::exponent_letter : Stage::stopped;
    case Stage::exponent_letter:
      if (sign) return Stage::exponent_sign;
      [[fallthrough]];
    case Stage::exponent_sign:
    case Stage::exponent_digits:
      return digit ? Stage::exponent_digits : Stage::stopped;
    case Stage::stopped:
      break;
  }
  return Stage::stopped;
}

bool holds_number(Stage stage) {
  return stage != Stage::start && stage != Stage::sign && stage != Stage::point;
}

}  // namespace

ReadStatus InputCursor::status() const {
  if (in_.bad()) return ReadStatus::failed;
  if (in_.eof()) return ReadStatus::ended;
  return in_.fail() ? ReadStatus::failed : ReadStatus::read;
}

ReadStatus skip_white_space(std::istream& in) {
  InputCursor input(in);
  while (is_white_space(input.peek())) input.advance();
  return input.status();
}

ReadStatus discard_rest_of_line(std::istream& in) {
  InputCursor input(in);
  for (int character = input.peek(); character != std::char_traits<char>::eof();
       character = input.peek()) {
    input.advance();
    if (character == '\n') return ReadStatus::read;
  }
  return input.status();
}

Read<std::int32_t> read_choice(std::istream& in) {
  if (const ReadStatus status = skip_white_space(in); status != ReadStatus::read) return {status};

  ChoiceText text(in);
  const bool negative = text.take_if('-');
  if (!negative) text.take_if('+');

  int base = 10;
  if (text.take_if('0')) {
    base = 8;
    if (text.take_if('x') || text.take_if('X')) base = 16;
  }
  // At most 15 characters fit in 64 bits in any base, so the sum cannot overflow.
  std::int64_t magnitude = 0;
  for (int digit = digit_value(text.peek()); digit < base; digit = digit_value(text.peek())) {
    magnitude = magnitude * base + digit;
    text.take();
  }
  if (in.bad()) return {ReadStatus::failed};

  const std::int64_t value = negative ? -magnitude : magnitude;
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  return {ReadStatus::read, static_cast<std::int32_t>(std::clamp(value, lowest, highest))};
}

float narrow_to_operand(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  constexpr double smallest_normal = std::numeric_limits<float>::min();
  if (value > largest) return std::numeric_limits<float>::max();
  if (value < -largest) return -std::numeric_limits<float>::max();
  if (value > 0 && value < smallest_normal) return std::numeric_limits<float>::min();
  if (value < 0 && value > -smallest_normal) return -std::numeric_limits<float>::min();
  return static_cast<float>(value);
}

Read<float> read_operand(std::istream& in) {
  if (const ReadStatus status = skip_white_space(in); status != ReadStatus::read) return {status};

  std::array<char, max_operand_text + 1> text{};
  std::size_t length = 0;
  Stage stage = Stage::start;
  bool too_long = false;
  InputCursor input(in);
  for (int character = input.peek(); character != std::char_traits<char>::eof();
       character = input.peek()) {
    const Stage next = next_stage(stage, character);
    if (next == Stage::stopped) break;
    if (length == max_operand_text) {
      too_long = true;
      break;
    }
    text[length++] = static_cast<char>(character);
    input.advance();
    stage = next;
  }
  if (in.bad()) return {ReadStatus::failed};
  if (too_long || !holds_number(stage)) {
    const ReadStatus discarded = discard_rest_of_line(in);
    return {discarded == ReadStatus::read ? ReadStatus::not_a_number : discarded};
  }
  // strtod, unlike from_chars, gives an infinity on overflow and zero on underflow; its
  // ERANGE also flags mere subnormal results, so it is ignored. The program never sets a
  // locale, so the point is '.'.
  return {ReadStatus::read, narrow_to_operand(std::strtod(text.data(), nullptr))};
}

}  // namespace calc
