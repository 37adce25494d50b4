#pragma once

#include <memory>

#include "calc/console_buffers.h"

namespace calc {

/// The input typed at a terminal through the calculator's line editor, when `input` and
/// `output` are both terminals and TERM names one that can be drawn on; else nothing, and the
/// input is read as it comes. While the source lives the terminal is in the editor's mode; it
/// is given back as it was found when the source goes and when a signal ends the program.
std::unique_ptr<ByteSource> open_line_editor(int input, int output);

}  // namespace calc
