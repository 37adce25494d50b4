// Letter case: a code point's capital and small letter, looked up in the runs that glibc's
// towupper and towlower give.
#include "calc/line_editor/letter_case.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "calc/line_editor/letter_case_table.h"

namespace calc {
namespace {

using letter_case_table::Run;

// The run the code point is in, else the code point itself: the table's runs are in order and
// apart, so the first that ends at or after it is the one that may hold it.
char32_t changed(std::span<const Run> runs, char32_t code_point) {
  // std::lower_bound, not std::ranges': libc++ 14 has no ranges algorithms.
  const auto run =
      std::lower_bound(runs.begin(), runs.end(), code_point,
                       [](const Run& candidate, char32_t point) { return candidate.last < point; });
  if (run == runs.end() || code_point < run->first || (code_point - run->first) % run->step != 0) {
    return code_point;
  }
  return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run->change);
}

}  // namespace

char32_t capital_letter(char32_t code_point) {
  return changed(letter_case_table::to_capital, code_point);
}

char32_t small_letter(char32_t code_point) {
  return changed(letter_case_table::to_small, code_point);
}

}  // namespace calc
