#include <istream>
#include <ostream>

#include "calc/console_buffers.h"
#include "calc/session.h"

int main() {
  // Streams of the calculator's own over the standard descriptors: they read in blocks, write
  // one console line at a time, and report a read error as an error on every platform.
  calc::InputBuffer input(0);
  calc::OutputBuffer output(1);
  std::istream in(&input);
  std::ostream out(&output);
  return calc::exit_status(calc::run_session(in, out));
}
