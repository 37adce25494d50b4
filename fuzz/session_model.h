#pragma once

#include <string>
#include <string_view>

#include "calc/session.h"

// A second, deliberately plain calculator, written from the rules in the README rather than
// from the program's readers, so that the fuzzer can check values as well as shapes.
namespace model {

/// What a whole session must write and how it must end.
struct Session {
  std::string output;
  calc::SessionEnd end;
};

/// The session for this input, read from a stream that never fails and output that never fills.
Session predict_session(std::string_view input);

}  // namespace model
