#include "calc/text_columns.h"

#include <algorithm>
#include <array>

namespace calc {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// East Asian wide and full-width characters and the emoji shown two columns wide, in order.
// Broad blocks are enough: a rare character a column off only shifts the view of its line.
constexpr std::array<Range, 40> wide{{
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x2E80, 0x303E},   {0x3041, 0x4DBF},
    {0x4E00, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
}};

// Combining marks, joiners and variation selectors, which take no column of their own.
constexpr std::array<Range, 9> combining{{
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x0591, 0x05BD},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
}};

template <std::size_t size>
bool is_in(const std::array<Range, size>& ranges, char32_t code_point) {
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code_point,
                       [](char32_t point, const Range& range) { return point < range.first; });
  return after != ranges.begin() && code_point <= (after - 1)->last;
}

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Stands for a byte that begins no UTF-8 character: the line keeps it as typed, and it is one
// character, one column wide.
constexpr char32_t not_a_character = 0xFFFFFFFF;

// The code point starting at `at` and where the next character's bytes start.
char32_t decode(std::string_view text, std::size_t at, std::size_t& next) {
  const auto lead = static_cast<unsigned char>(text[at]);
  next = at + 1;
  if (lead < 0x80) return lead;
  // Its length, the bits it carries and the least code point that length may encode.
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1FU;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0FU;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07U;
    lowest = 0x10000;
  } else {
    return not_a_character;
  }
  if (text.size() - at < length) return not_a_character;
  for (std::size_t byte = at + 1; byte < at + length; ++byte) {
    if (!is_continuation(text[byte])) return not_a_character;
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[byte]) & 0x3FU);
  }
  if (code_point < lowest || (code_point >= 0xD800 && code_point <= 0xDFFF) ||
      code_point > 0x10FFFF) {
    return not_a_character;
  }
  next = at + length;
  return code_point;
}

int columns_of(char32_t code_point) {
  return code_point == not_a_character ? 1 : code_point_columns(code_point);
}

// Where the code point that ends at `end`, or the byte before it if that is none, starts.
std::size_t previous_code_point(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(text[start])) --start;
  std::size_t next = 0;
  decode(text, start, next);
  return next == end ? start : end - 1;
}

}  // namespace

int code_point_columns(char32_t code_point) {
  if (code_point < combining.front().first) return 1;  // most text, without a search
  if (is_in(combining, code_point)) return 0;
  return is_in(wide, code_point) ? 2 : 1;
}

int text_columns(std::string_view text) {
  int columns = 0;
  for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
    columns += columns_of(decode(text, at, next));
  }
  return columns;
}

std::size_t next_character(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  std::size_t next = 0;
  decode(text, at, next);
  for (std::size_t after = 0; next < text.size(); next = after) {
    if (columns_of(decode(text, next, after)) != 0) break;
  }
  return next;
}

std::size_t previous_character(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  while (at > 0) {
    at = previous_code_point(text, at);
    std::size_t next = 0;
    if (at == 0 || columns_of(decode(text, at, next)) != 0) break;
  }
  return at;
}

std::string screen_text(std::string_view text) {
  std::string shown(text);
  for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
    if (decode(text, at, next) == not_a_character) shown[at] = '?';
  }
  return shown;
}

}  // namespace calc
