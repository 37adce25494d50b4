/*
 * Prints a float by widening it to double, which is exact.
 */
#include "calc/number_display.h"

namespace calc {

void write_number(std::ostream& out, float number) {
  out << static_cast<double>(number);
}

}  // namespace calc
