#include "fuzz/session_model.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "tests/expected_text.h"

namespace model {
namespace {

struct Operation {
  std::string_view heading;
  std::string_view infix;
  double (*apply)(double first, double second);
};

// Double arithmetic on two floats, rounded once to float, is the correctly rounded float
// result for each of these.
constexpr std::array<Operation, 4> operations{{
    {"-ADDITION-", " + ", [](double first, double second) { return first + second; }},
    {"-SUBTRACTION-", " - ", [](double first, double second) { return first - second; }},
    {"-MULTIPLICATION-", " * ", [](double first, double second) { return first * second; }},
    {"-DIVISION-", " / ", [](double first, double second) { return first / second; }},
}};
constexpr std::array<std::string_view, 2> prompts{expected::first, expected::second};

constexpr std::string_view white_space = " \t\n\v\f\r";
constexpr std::string_view decimal_digits = "0123456789";

// Takes the next character of `rest` if it is one of `characters`.
bool take(std::string_view& rest, std::string_view characters) {
  if (rest.empty() || characters.find(rest.front()) == std::string_view::npos) return false;
  rest.remove_prefix(1);
  return true;
}

// Skips white space; false when the input ends first.
bool skip_white_space(std::string_view& rest) {
  while (take(rest, white_space)) {
  }
  return !rest.empty();
}

// The choice: within its first 15 characters a sign, a base prefix, and digits of that base.
std::int64_t read_choice(std::string_view& rest) {
  std::string_view text = rest.substr(0, 15);
  const bool negative = text.starts_with('-');
  take(text, "+-");
  std::size_t base = 10;
  if (take(text, "0")) base = take(text, "xX") ? 16 : 8;
  const std::string_view lower = std::string_view("0123456789abcdef").substr(0, base);
  const std::string_view upper = std::string_view("0123456789ABCDEF").substr(0, base);
  std::uint64_t value = 0;  // 15 characters fit in 60 bits in any base
  for (; !text.empty(); text.remove_prefix(1)) {
    std::size_t digit = lower.find(text.front());
    if (digit == std::string_view::npos) digit = upper.find(text.front());
    if (digit == std::string_view::npos) break;
    value = value * base + digit;
  }
  rest.remove_prefix(rest.substr(0, 15).size() - text.size());
  const auto magnitude = static_cast<std::int64_t>(value);
  return negative ? -magnitude : magnitude;
}

// An operand: a sign, digits with at most one point, an exponent letter with its sign and
// digits; nothing when that holds no digit or is longer than 1024 characters.
std::optional<float> read_operand(std::string_view& rest) {
  std::string_view text = rest;
  take(text, "+-");
  std::size_t digits = 0;
  while (take(text, decimal_digits)) ++digits;
  if (take(text, ".")) {
    while (take(text, decimal_digits)) ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (take(text, "eE")) {
    take(text, "+-");
    while (take(text, decimal_digits)) {
    }
  }
  const std::size_t length = rest.size() - text.size();
  if (length > 1024) return std::nullopt;
  double value = std::strtod(std::string(rest.substr(0, length)).c_str(), nullptr);
  rest = text;
  if (std::fabs(value) > FLT_MAX) value = std::copysign(FLT_MAX, value);
  if (value != 0 && std::fabs(value) < FLT_MIN) value = std::copysign(FLT_MIN, value);
  return static_cast<float>(value);
}

std::string shown(float number) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
  return text;
}

}  // namespace

Session predict_session(std::string_view rest) {
  std::string output;
  const auto write_line = [&output](std::string_view text) { output.append(text) += '\n'; };
  for (;;) {
    output += expected::menu;
    if (!skip_white_space(rest)) return {std::move(output), calc::SessionEnd::input_ended};
    // Held to 32 bits or not, only 1 to 4 pick an operation.
    const std::int64_t choice = read_choice(rest);
    if (choice < 1 || choice > 4) return {std::move(output), calc::SessionEnd::exit_chosen};
    const Operation& operation = operations[static_cast<std::size_t>(choice - 1)];
    write_line("");
    write_line("");
    write_line(operation.heading);
    std::array<float, 2> operands{};
    for (std::size_t index = 0; index < 2; ++index) {
      for (;;) {
        write_line(prompts[index]);
        if (!skip_white_space(rest))
          return {std::move(output), calc::SessionEnd::calculation_abandoned};
        if (const std::optional<float> operand = read_operand(rest)) {
          operands[index] = *operand;
          break;
        }
        // Refused: the rest of the line goes, and the question is asked again.
        const std::size_t line_end = rest.find('\n');
        if (line_end == std::string_view::npos) {
          return {std::move(output), calc::SessionEnd::calculation_abandoned};
        }
        rest.remove_prefix(line_end + 1);
      }
    }
    const float result = static_cast<float>(operation.apply(operands[0], operands[1]));
    write_line(shown(operands[0]) + std::string(operation.infix) + shown(operands[1]) + " = " +
               shown(result));
  }
}

}  // namespace model
