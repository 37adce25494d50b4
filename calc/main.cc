#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "calc/console/console_buffers.h"
#include "calc/line_editor/terminal.h"
#include "calc/sandbox/sandbox.h"
#include "calc/session.h"

int main() {
  // Before any input is read, the program gives up every power it does not need to read it,
  // work out the results, write them and drive the terminal.
  calc::give_up_powers();
  // A person at a terminal types through the calculator's line editor, which gives the
  // terminal back when it goes; any other input is read as it comes.
  const std::unique_ptr<calc::TerminalInput> editor = calc::open_line_editor(0, 1);
  calc::DescriptorSource descriptor(0);
  calc::ByteSource& source = editor ? *editor : static_cast<calc::ByteSource&>(descriptor);
  // Streams of the calculator's own over the standard descriptors: they read in blocks, write
  // one console line at a time, and report a read error as an error on every platform.
  calc::InputBuffer input(source);
  calc::OutputBuffer output(1);
  // The editor sees the lines that ask each question, to draw them again on Ctrl-L.
  if (editor)
    output.copy_written_to([&editor](std::string_view text) { editor->note_output(text); });
  std::istream in(&input);
  std::ostream out(&output);
  return calc::exit_status(calc::run_session(in, out));
}
