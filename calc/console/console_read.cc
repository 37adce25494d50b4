/*
 * Both readers loop over an InputCursor, whose peek records the end or an error in the stream's
 * state, which status then turns into a ReadStatus.
 */
#include "calc/console/console_read.h"

namespace calc {
namespace {

// The classic locale's white space; the program never sets another.
bool is_white_space(int character) {
  // The range '\t' to '\r' is 9 to 13; the negative end-of-file value falls outside it, so
  // skipping stops there.
  return character == ' ' || (character >= '\t' && character <= '\r');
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

}  // namespace calc
