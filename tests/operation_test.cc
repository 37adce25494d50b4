#include "calc/operation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace calc {
namespace {

TEST(FindOperation, OnlyKeysOneToFourPickAnOperation) {
  for (std::int32_t key = 1; key <= 4; ++key) {
    const Operation* operation = find_operation(key);
    ASSERT_NE(operation, nullptr) << key;
    EXPECT_EQ(operation->key, key);
  }
  for (std::int32_t choice : {0, 5, 9, 100, -1, -3, std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(find_operation(choice), nullptr) << choice;
  }
}

// Double carries more than twice float's precision, so rounding its result once to float
// is the correctly rounded single-precision result of the exact operation.
double exact_then_double(std::int32_t key, double first, double second) {
  switch (key) {
    case 1:
      return first + second;
    case 2:
      return first - second;
    case 3:
      return first * second;
    default:
      return first / second;
  }
}

TEST(Arithmetic, IsCorrectlyRoundedSinglePrecisionForAnyOperands) {
  std::mt19937 bits(20261215);
  for (int pair = 0; pair < 200000; ++pair) {
    const float first = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    const float second = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (std::isnan(first) || std::isnan(second)) continue;
    for (const Operation& operation : operations) {
      const float expected = static_cast<float>(exact_then_double(operation.key, first, second));
      const float result = operation.arithmetic(first, second);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(result));
      } else {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(result), std::bit_cast<std::uint32_t>(expected))
            << first << operation.infix << second;
      }
    }
  }
}

TEST(Arithmetic, SpecialValuesAreNotReported) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  const Operation& multiply = *find_operation(3);
  const Operation& divide = *find_operation(4);
  EXPECT_EQ(divide.arithmetic(1, 0), infinity);
  EXPECT_EQ(divide.arithmetic(-1, 0), -infinity);
  EXPECT_TRUE(std::isnan(divide.arithmetic(0, 0)));
  EXPECT_EQ(multiply.arithmetic(1e38f, 10), infinity);
  // Its bits as the program keeps it, a float: an x87 register may still hold 1e-60.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(multiply.arithmetic(1e-30f, 1e-30f)), 0u);
  // Gradual underflow: subnormal results are kept, not flushed to zero.
  EXPECT_EQ(divide.arithmetic(std::numeric_limits<float>::min(), 4), std::ldexp(1.0f, -128));
}

}  // namespace
}  // namespace calc
