// The program's entry: it enters the sandbox, opens the line editor when a person is at a
// terminal, and runs the session over the standard descriptors.
#include <memory>
#include <ostream>

#include "calc/io/streams.h"
#include "calc/line_editor/terminal.h"
#include "calc/sandbox/sandbox.h"
#include "calc/session.h"

int main() {
  // Before any input is read, the program gives up every power it does not need to read it,
  // work out the results, write them and drive the terminal.
  calc::enter_sandbox();
  // A person at a terminal types through the calculator's line editor, which gives the
  // terminal back when it goes; any other input is read as it comes.
  const std::unique_ptr<calc::ByteSource> editor = calc::open_line_editor(0, 1);
  calc::DescriptorSource descriptor(0);
  calc::Input in(editor ? *editor : static_cast<calc::ByteSource&>(descriptor));
  // Output of the calculator's own over the standard descriptor: it writes one console line at
  // a time, and reports a write error on every platform.
  calc::OutputBuffer output(1);
  std::ostream out(&output);
  return calc::exit_status(calc::run_session(in, out));
}
