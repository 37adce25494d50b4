#pragma once

#include <istream>
#include <ostream>

#include "calc/session_end.h"

namespace calc {

/// Writes the banner and the menu: four blank lines, the banner, four blank lines, the
/// operations and the exit line, one blank line. False once the output has failed.
bool write_menu_screen(std::ostream& out);

/// Runs the calculator: menu screen, choice, operation, again, until the session ends.
SessionEnd run_session(std::istream& in, std::ostream& out);

}  // namespace calc
