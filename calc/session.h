// The dialogue and the menu loop: the calculator's whole conversation over its input and output.
#pragma once

#include <optional>
#include <ostream>

#include "calc/io/streams.h"
#include "calc/operation.h"
#include "calc/questions.h"

namespace calc {

/// Why a session with the calculator ended.
enum class SessionEnd {
  exit_chosen,            ///< a choice that picks no operation
  input_ended,            ///< the input ended while the menu waited for a choice
  input_failed,           ///< the input reported an error while the menu waited
  calculation_abandoned,  ///< the input ended or failed before both operands were read
  output_failed,          ///< the output could not be written
};

/// The process exit status for a session that ended this way.
int exit_status(SessionEnd end);

/// Writes a number as the stream writes a double by default: general notation, at most
/// six significant digits. The stream's format state is left as it is.
void write_number(std::ostream& out, float number);

/// Carries out one operation: heading, both operands asked for, the result line written.
/// Returns how the session ends when it cannot be completed, nothing when it was.
std::optional<SessionEnd> run_operation_dialogue(const Operation& operation, Input& in,
                                                 std::ostream& out);

/// Writes the banner and the menu: four blank lines, the banner, four blank lines, the
/// operations and the exit line, one blank line. False once the output has failed.
bool write_menu_screen(std::ostream& out);

/// Runs the calculator: menu screen, choice, operation, again, until the session ends.
SessionEnd run_session(Input& in, std::ostream& out);

}  // namespace calc
