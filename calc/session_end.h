#pragma once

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

}  // namespace calc
