/*
 * Runs one operation from its heading to its result line: two operands are asked for in turn,
 * combined by the operation's own function, and written out around its infix. An empty optional
 * means the step went well and the session can go on; a SessionEnd stops the dialogue at once and
 * passes up to the caller.
 */
#include "calc/dialogue.h"

#include <string_view>

#include "calc/console/console_line.h"
#include "calc/number_display.h"
#include "calc/operand.h"

namespace calc {
namespace {

constexpr std::string_view first_prompt = "What is the first number?";
constexpr std::string_view second_prompt = "What is the second number?";
constexpr std::string_view equals = " = ";

// Writes the prompt and reads an operand, asking again after text that held no number.
std::optional<SessionEnd> ask_operand(std::istream& in, std::ostream& out, std::string_view prompt,
                                      float& operand) {
  for (;;) {
    if (!write_line(out, prompt)) return SessionEnd::output_failed;
    const Read<float> read = read_operand(in);
    switch (read.status) {
      case ReadStatus::read:
        operand = read.value;
        return std::nullopt;
      case ReadStatus::not_a_number:
        // This continues the for loop, not the switch, so the prompt is written again before the
        // next read.
        continue;
      case ReadStatus::ended:
      case ReadStatus::failed:
        return SessionEnd::calculation_abandoned;
    }
  }
}

bool write_result_line(std::ostream& out, const Operation& operation, float first, float second,
                       float result) {
  // The pieces are written unchecked: write_line refuses a stream that is no longer good, so its
  // result covers a failure they left there.
  write_number(out, first);
  out << operation.infix;
  write_number(out, second);
  out << equals;
  write_number(out, result);
  return write_line(out);
}

}  // namespace

std::optional<SessionEnd> run_operation_dialogue(const Operation& operation, std::istream& in,
                                                 std::ostream& out) {
  if (!write_blank_lines(out, 2) || !write_line(out, operation.heading)) {
    return SessionEnd::output_failed;
  }
  float first = 0;
  float second = 0;
  if (auto end = ask_operand(in, out, first_prompt, first)) return end;
  if (auto end = ask_operand(in, out, second_prompt, second)) return end;
  // The result is held as a float, never wider, until it is written.
  const float result = operation.arithmetic(first, second);
  if (!write_result_line(out, operation, first, second, result)) return SessionEnd::output_failed;
  return std::nullopt;
}

}  // namespace calc
