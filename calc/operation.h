// The operation table: the four operations, how each is picked, shown and computed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace calc {

/// One of the calculator's operations: how it is picked, shown and computed.
struct Operation {
  std::int32_t key;
  std::string_view menu_line;
  std::string_view heading;
  std::string_view infix;
  float (*arithmetic)(float first, float second);
};

// Where float arithmetic runs wider (x87), rounding that result once to float is still
// correct for + - * /: double and extended carry more than twice float's 24 bits.
/// The operations in menu order.
inline constexpr std::array<Operation, 4> operations{{
    {1, "Press (1) for addition", "-ADDITION-", " + ",
     [](float first, float second) { return first + second; }},
    {2, "Press (2) for subtraction", "-SUBTRACTION-", " - ",
     [](float first, float second) { return first - second; }},
    {3, "Press (3) for multiplication", "-MULTIPLICATION-", " * ",
     [](float first, float second) { return first * second; }},
    {4, "Press (4) for division", "-DIVISION-", " / ",
     [](float first, float second) { return first / second; }},
}};

/// The operation picked by a choice, or nullptr when the choice picks none.
constexpr const Operation* find_operation(std::int32_t choice) {
  for (const Operation& operation : operations) {
    if (operation.key == choice) return &operation;
  }
  return nullptr;
}

}  // namespace calc
