/*
 * Skips input through the stream's own operations, then reads its state bits to tell the end from
 * an error.
 */
#include "calc/console_read.h"

#include <limits>

namespace calc {

ReadStatus skip_white_space(std::istream& in) {
  in >> std::ws;
  if (in.good()) return ReadStatus::read;
  return in.eof() && !in.bad() ? ReadStatus::ended : ReadStatus::failed;
}

void discard_rest_of_line(std::istream& in) {
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

}  // namespace calc
