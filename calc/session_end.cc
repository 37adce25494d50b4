#include "calc/session_end.h"

namespace calc {

int exit_status(SessionEnd end) {
  // Only an end the person chose, or the plain end of their input at the menu, is a
  // success: anything else left a calculation undone or output unwritten.
  return end == SessionEnd::exit_chosen || end == SessionEnd::input_ended ? 0 : 1;
}

}  // namespace calc
