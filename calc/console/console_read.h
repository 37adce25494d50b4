#pragma once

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
/// of input and a read error (which a buffer reports by throwing) leave the stream ended or
/// bad, as the stream's own reads would.
class InputCursor {
 public:
  explicit InputCursor(std::istream& in) : in_(in) {}

  /// The next character, or end of file when the input has ended or failed.
  int peek() {
    if (!in_.good()) return std::char_traits<char>::eof();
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

}  // namespace calc
