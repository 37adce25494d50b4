/*
 * Repeats menu, choice and operation until one of them ends the session. Each step reports failure
 * through its return value, and the first to do so stops the loop and settles the SessionEnd. The
 * rounds share nothing here but the two streams.
 */
#include "calc/session.h"

#include <array>
#include <string_view>

#include "calc/choice.h"
#include "calc/console/console_buffers.h"
#include "calc/console/console_line.h"
#include "calc/dialogue.h"
#include "calc/operation.h"

namespace calc {
namespace {

constexpr std::array<std::string_view, 3> banner{
    "*************************",
    "* Tarvo Calculator 1.01 *",
    "*************************",
};
constexpr std::string_view exit_line = "Press (0) to EXIT";

}  // namespace

bool write_menu_screen(std::ostream& out) {
  if (!write_blank_lines(out, 4)) return false;
  for (std::string_view line : banner) {
    if (!write_line(out, line)) return false;
  }
  if (!write_blank_lines(out, 4)) return false;
  for (const Operation& operation : operations) {
    if (!write_line(out, operation.menu_line)) return false;
  }
  return write_line(out, exit_line) && write_blank_lines(out, 1);
}

SessionEnd run_session(std::istream& in, std::ostream& out) {
  for (;;) {
    if (!write_menu_screen(out)) return SessionEnd::output_failed;
    name_question(in, Question::choice);
    const Read<std::int32_t> choice = read_choice(in);
    // Kept apart from other failures because exit_status counts it as success.
    if (choice.status == ReadStatus::ended) return SessionEnd::input_ended;
    if (choice.status != ReadStatus::read) return SessionEnd::input_failed;
    const Operation* operation = find_operation(choice.value);
    // The keys are 1 to 4, so 5 or -1 exits just as 0 does.
    if (operation == nullptr) return SessionEnd::exit_chosen;
    name_question(in, Question::number);
    // An empty result leads back to the menu.
    if (auto end = run_operation_dialogue(*operation, in, out)) return *end;
  }
}

}  // namespace calc
