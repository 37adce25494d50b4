#include <cerrno>

#include "calc/sandbox/sandbox.h"

// Systems without the Linux sandbox: the program keeps its powers, and says so.
namespace calc {

SandboxState give_up_powers(UnlistedCall /*unlisted*/) {
  return {ENOSYS, ENOSYS, 0, ENOSYS};
}

}  // namespace calc
