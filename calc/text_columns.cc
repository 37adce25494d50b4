#include "calc/text_columns.h"

#include <algorithm>

#include "calc/text_columns_table.h"

namespace calc {
namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The code point starting at `at` and where the next one starts. The line holds only valid
// UTF-8, but a broken sequence still moves on, a byte at a time.
char32_t decode(std::string_view text, std::size_t at, std::size_t& next) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  char32_t code_point = lead;
  if (lead >= 0xF0) {
    length = 4;
    code_point = lead & 0x07U;
  } else if (lead >= 0xE0) {
    length = 3;
    code_point = lead & 0x0FU;
  } else if (lead >= 0xC0) {
    length = 2;
    code_point = lead & 0x1FU;
  }
  next = at + 1;
  if (length == 1) return code_point;
  for (; next < text.size() && next < at + length && is_continuation(text[next]); ++next) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[next]) & 0x3FU);
  }
  return next == at + length ? code_point : lead;
}

}  // namespace

int code_point_columns(char32_t code_point) {
  using text_columns_table::Range;
  using text_columns_table::ranges;
  // ASCII and the rest of Latin-1 without a search: below the combining marks at U+0300, only
  // NUL, the table's first range, is not one column wide.
  static_assert(ranges[0].first == 0 && ranges[0].last == 0 && ranges[1].first == 0x300);
  if (code_point < ranges[1].first) return code_point == 0 ? ranges[0].columns : 1;
  // The first range that starts after the code point; the one before it may hold it.
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code_point,
                       [](char32_t point, const Range& range) { return point < range.first; });
  const Range& before = *(after - 1);
  return code_point <= before.last ? before.columns : 1;
}

int text_columns(std::string_view text) {
  int columns = 0;
  for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
    columns += code_point_columns(decode(text, at, next));
  }
  return columns;
}

std::size_t next_character(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  std::size_t next = 0;
  decode(text, at, next);
  for (std::size_t after = 0; next < text.size(); next = after) {
    if (code_point_columns(decode(text, next, after)) != 0) break;
  }
  return next;
}

std::size_t previous_character(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  while (at > 0) {
    do {
      --at;
    } while (at > 0 && is_continuation(text[at]));
    std::size_t next = 0;
    if (at == 0 || code_point_columns(decode(text, at, next)) != 0) break;
  }
  return at;
}

}  // namespace calc
