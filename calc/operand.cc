/*
 * Turns typed text into a float in three moves: a state machine accepts characters one by one,
 * strtod converts the collected text, and the result is clamped to float's normal range. A
 * character is taken from the input only once the machine accepts it, so the one that ends a
 * number stays for the next read. Text that ends before a number has formed costs the rest of its
 * line.
 */
#include "calc/operand.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace calc {
namespace {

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

// Gives the stage after one more character, or stopped if it cannot follow. "-1.5e3" passes
// through sign, whole, fraction, fraction, exponent_letter and exponent_digits.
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

// Unfinished exponents count: for "2e+" strtod stops before the letter and gives 2.
bool holds_number(Stage stage) {
  return stage != Stage::start && stage != Stage::sign && stage != Stage::point;
}

}  // namespace

// The range is tested in double, before the cast could overflow. 1e39 becomes about 3.4e38 and
// 1e-40 about 1.18e-38, while zero fails all four tests and keeps its sign.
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

  // The extra element stays zero and ends the text for strtod.
  std::array<char, max_operand_text + 1> text{};
  std::size_t length = 0;
  Stage stage = Stage::start;
  bool too_long = false;
  InputCursor input(in);
  for (int character = input.peek(); character != std::char_traits<char>::eof();
       character = input.peek()) {
    const Stage next = next_stage(stage, character);
    if (next == Stage::stopped) break;
    // Tested only after the character is accepted, so 1024 characters followed by a space still
    // pass.
    if (length == max_operand_text) {
      too_long = true;
      break;
    }
    text[length++] = static_cast<char>(character);
    input.advance();
    stage = next;
  }
  // Comes before the text is judged, so digits cut short by a read error never pass as a number.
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
