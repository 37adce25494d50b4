#pragma once

#include <memory>
#include <string_view>

#include "calc/io/streams.h"

namespace calc {

/// The input typed at a terminal through the calculator's line editor, when `input` and
/// `output` are both terminals (on Windows, the console) and TERM names one that can be drawn
/// on (on Windows, where it is normally unset, unless it is dumb); else nothing, and the input
/// is read as it comes. While the source lives the terminal is in the editor's mode; it is given
/// back as it was found when the source goes and when a signal (on Windows, a console control
/// event or a crash) ends the program.
std::unique_ptr<ByteSource> open_line_editor(int input, int output);

}  // namespace calc
