// The dialogue and the menu loop: the menu screen, the choice, each operation's heading, prompts
// and result line, and how the session ends.
#include "calc/session.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/reading.h"

namespace calc {
namespace {

constexpr std::array<std::string_view, 3> banner{
    "*************************",
    "* Tarvo Calculator 1.01 *",
    "*************************",
};
constexpr std::string_view exit_line = "Press (0) to EXIT";

// The lines that ask for the choice: the operations' menu lines, the exit line and a blank
// line. Ctrl-L draws them again; the banner above them is not part of the question.
constexpr std::array<std::string_view, operations.size() + 2> menu_lines = [] {
  std::array<std::string_view, operations.size() + 2> lines{};
  for (std::size_t at = 0; at < operations.size(); ++at) lines[at] = operations[at].menu_line;
  lines[operations.size()] = exit_line;
  return lines;
}();

constexpr std::string_view first_prompt = "What is the first number?";
constexpr std::string_view second_prompt = "What is the second number?";
constexpr std::string_view equals = " = ";

// Writes the prompt and reads an operand, asking again after text that held no number. The
// question asked first takes in `heading`, written just before the prompt; asked again, it is
// the prompt alone.
std::optional<SessionEnd> ask_operand(Input& in, std::ostream& out, std::string_view heading,
                                      std::string_view prompt, float& operand) {
  const std::array<std::string_view, 2> first_asking{heading, prompt};
  std::span<const std::string_view> asked(first_asking);
  if (heading.empty()) asked = asked.subspan(1);
  for (;;) {
    if (!write_line(out, prompt)) return SessionEnd::output_failed;
    in.ask(Question::number, asked);
    const Read<float> read = read_operand(in.stream());
    switch (read.status) {
      case ReadStatus::read:
        operand = read.value;
        return std::nullopt;
      case ReadStatus::not_a_number:
        asked = asked.last(1);
        continue;
      case ReadStatus::ended:
      case ReadStatus::failed:
        return SessionEnd::calculation_abandoned;
    }
  }
}

bool write_result_line(std::ostream& out, const Operation& operation, float first, float second,
                       float result) {
  write_number(out, first);
  out << operation.infix;
  write_number(out, second);
  out << equals;
  write_number(out, result);
  return write_line(out);
}

}  // namespace

int exit_status(SessionEnd end) {
  // Only an end the person chose, or the plain end of their input at the menu, is a
  // success: anything else left a calculation undone or output unwritten.
  return end == SessionEnd::exit_chosen || end == SessionEnd::input_ended ? 0 : 1;
}

void write_number(std::ostream& out, float number) {
  out << static_cast<double>(number);
}

std::optional<SessionEnd> run_operation_dialogue(const Operation& operation, Input& in,
                                                 std::ostream& out) {
  if (!write_blank_lines(out, 2) || !write_line(out, operation.heading)) {
    return SessionEnd::output_failed;
  }
  float first = 0;
  float second = 0;
  if (auto end = ask_operand(in, out, operation.heading, first_prompt, first)) return end;
  if (auto end = ask_operand(in, out, {}, second_prompt, second)) return end;
  // The result is held as a float, never wider, until it is written.
  const float result = operation.arithmetic(first, second);
  if (!write_result_line(out, operation, first, second, result)) return SessionEnd::output_failed;
  return std::nullopt;
}

bool write_menu_screen(std::ostream& out) {
  if (!write_blank_lines(out, 4)) return false;
  for (std::string_view line : banner) {
    if (!write_line(out, line)) return false;
  }
  if (!write_blank_lines(out, 4)) return false;
  for (std::string_view line : menu_lines) {
    if (!write_line(out, line)) return false;
  }
  return true;
}

SessionEnd run_session(Input& in, std::ostream& out) {
  for (;;) {
    if (!write_menu_screen(out)) return SessionEnd::output_failed;
    in.ask(Question::choice, menu_lines);
    const Read<std::int32_t> choice = read_choice(in.stream());
    if (choice.status == ReadStatus::ended) return SessionEnd::input_ended;
    if (choice.status != ReadStatus::read) return SessionEnd::input_failed;
    const Operation* operation = find_operation(choice.value);
    if (operation == nullptr) return SessionEnd::exit_chosen;
    if (auto end = run_operation_dialogue(*operation, in, out)) return *end;
  }
}

}  // namespace calc
