#pragma once

#include <istream>
#include <optional>
#include <ostream>

#include "calc/operation.h"
#include "calc/session_end.h"

namespace calc {

/// Carries out one operation: heading, both operands asked for, the result line written.
/// Returns how the session ends when it cannot be completed, nothing when it was.
std::optional<SessionEnd> run_operation_dialogue(const Operation& operation, std::istream& in,
                                                 std::ostream& out);

}  // namespace calc
