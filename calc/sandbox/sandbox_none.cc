// The sandbox where the system has none: the program keeps its powers, and says so.
#include <cerrno>

#include "calc/sandbox/sandbox.h"

namespace calc {

SandboxState enter_sandbox(UnlistedCall /*unlisted*/) {
  return {ENOSYS, ENOSYS, 0, ENOSYS};
}

}  // namespace calc
