#include "calc/choice.h"

#include <algorithm>
#include <limits>

namespace calc {
namespace {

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

}  // namespace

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

}  // namespace calc
