#pragma once

#include <istream>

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

/// Skips white space, line breaks included; `read` when a character follows it.
ReadStatus skip_white_space(std::istream& in);

/// Discards the input through the next line break, storing none of it.
void discard_rest_of_line(std::istream& in);

}  // namespace calc
