#pragma once

#include <ostream>

namespace calc {

/// Writes a number as the stream writes a double by default: general notation, at most
/// six significant digits. The stream's format state is left as it is.
void write_number(std::ostream& out, float number);

}  // namespace calc
