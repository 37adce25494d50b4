#include "calc/console_line.h"

namespace calc {

bool write_line(std::ostream& out, std::string_view text) {
  // std::endl both ends the line and flushes it, so each prompt is on screen before a read.
  out << text << std::endl;
  return !out.fail();
}

bool write_blank_lines(std::ostream& out, int count) {
  for (int line = 0; line < count; ++line) {
    if (!write_line(out)) return false;
  }
  return true;
}

}  // namespace calc
