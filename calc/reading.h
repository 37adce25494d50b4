// Reading a choice and a number: the calculator's reads, a character at a time from the input
// stream, and what they give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

namespace calc {

/// How an attempt to read one value from the console went.
enum class ReadStatus {
  read,          ///< a value was read
  not_a_number,  ///< the text held no value; the rest of its line was discarded
  ended,         ///< the input ended before a value
  failed,        ///< the input stream reported an error
};

/// A value read from the console, meaningful when `status` is `read`.
template <typename Value>
struct Read {
  ReadStatus status;
  Value value{};
};

/// The input of one read, a character at a time straight from the stream's buffer. The end
/// of input and a read error leave the stream ended or bad, as the stream's own reads would.
class InputCursor {
 public:
  explicit InputCursor(std::istream& in) : in_(in) {}

  /// The next character, or end of file when the input has ended or failed.
  int peek() {
    if (!in_.good()) return std::char_traits<char>::eof();
    // A stream buffer tells a read error from the end of input only by throwing (InputBuffer
    // does): here the error becomes the stream's bad state, and `status` says `failed`.
    try {
      const int character = in_.rdbuf()->sgetc();
      if (character == std::char_traits<char>::eof()) in_.setstate(std::ios_base::eofbit);
      return character;
    } catch (...) {
      in_.setstate(std::ios_base::badbit);
      return std::char_traits<char>::eof();
    }
  }

  /// Moves past the character `peek` gave.
  void advance() { in_.rdbuf()->sbumpc(); }

  /// `read` while characters remain, else how the input stopped.
  ReadStatus status() const;

 private:
  std::istream& in_;
};

/// Skips white space, line breaks included; `read` when a character follows it.
ReadStatus skip_white_space(std::istream& in);

/// Discards the input through the next line break; `read` once a line break was discarded.
ReadStatus discard_rest_of_line(std::istream& in);

/// The most characters of choice text taken, a sign and a 0x prefix included.
inline constexpr std::size_t max_choice_text = 15;

/// Reads the choice typed at the menu, its base taken from its prefix (0x hexadecimal,
/// 0 octal, else decimal) and its value held to the signed 32-bit range. Text with no
/// digit reads as 0. The character that stopped the choice stays in the input.
Read<std::int32_t> read_choice(std::istream& in);

/// The longest number text an operand may have. Longer text is refused, not cut: cutting
/// it would leave its tail to be read as the next operand.
inline constexpr std::size_t max_operand_text = 1024;

/// Reads one operand: white space skipped, then a sign, digits with at most one point and
/// an exponent, converted to double and narrowed by `narrow_to_operand`. An exponent
/// letter with no digit after it is taken, its value ignored. Text that holds no number, or
/// is longer than `max_operand_text`, is discarded with the rest of its line: the status is
/// `not_a_number`, or `ended` when no line break came before the end of input.
Read<float> read_operand(std::istream& in);

/// Brings a value into the finite, normal single-precision range and rounds it there:
/// beyond the largest float it is the largest, nonzero below the smallest normal the
/// smallest normal, each with its sign.
float narrow_to_operand(double value);

}  // namespace calc
