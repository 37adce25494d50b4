/*
 * Writes floats through write_number to a fresh string stream per row and compares the text
 * exactly, from ordinary values to infinities and negative zero.
 */
#include "calc/number_display.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <utility>

namespace calc {
namespace {

TEST(WriteNumber, GeneralNotationWithSixSignificantDigits) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // The notation is chosen after rounding: 999999.5 to six digits becomes 1000000, so it shows as
  // 1e+06, while 123456 stays plain.
  const std::pair<float, std::string> cases[] = {
      {42, "42"},
      {2.5f, "2.5"},
      {-2, "-2"},
      {1.0f / 3, "0.333333"},
      {0.1f, "0.1"},  // the float's own digits past the sixth do not show
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
      {123456, "123456"},
      {1234567, "1.23457e+06"},
      {999999.5f, "1e+06"},
      {16777216, "1.67772e+07"},
      {std::numeric_limits<float>::max(), "3.40282e+38"},
      {std::numeric_limits<float>::min(), "1.17549e-38"},
      {infinity, "inf"},
      {-infinity, "-inf"},
      {-0.0f, "-0"},
  };
  for (const auto& [number, text] : cases) {
    std::ostringstream out;
    write_number(out, number);
    EXPECT_EQ(out.str(), text);
  }
}

}  // namespace
}  // namespace calc
