#include "calc/line_editor/terminal.h"

namespace calc {

// A Windows console edits its own line input, with its keys and history, before the program
// reads it.
std::unique_ptr<TerminalInput> open_line_editor(int /*input*/, int /*output*/) {
  return nullptr;
}

}  // namespace calc
