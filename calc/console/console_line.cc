#include "calc/console/console_line.h"

#include <streambuf>

namespace calc {

bool write_line(std::ostream& out, std::string_view text) {
  // Ending the line flushes it, so each prompt is on screen before a read and each line
  // leaves in one write.
  std::streambuf& buffer = *out.rdbuf();
  const auto size = static_cast<std::streamsize>(text.size());
  const bool written = out.good() && buffer.sputn(text.data(), size) == size &&
                       buffer.sputc('\n') == '\n' && buffer.pubsync() == 0;
  if (!written) out.setstate(std::ios_base::badbit);
  return written;
}

bool write_blank_lines(std::ostream& out, int count) {
  for (int line = 0; line < count; ++line) {
    if (!write_line(out)) return false;
  }
  return true;
}

}  // namespace calc
