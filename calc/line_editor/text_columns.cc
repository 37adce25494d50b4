// Text as a terminal shows it: UTF-8 decoded and encoded, columns, characters and words.
#include "calc/line_editor/text_columns.h"

#include <algorithm>

#include "calc/line_editor/text_columns_table.h"
#include "calc/line_editor/word_characters_table.h"

namespace calc {
namespace {

bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Stands for a byte that begins no UTF-8 character: the line keeps it as typed, and it is one
// character, one column wide.
constexpr char32_t not_a_character = 0xFFFFFFFF;

// The code point starting at `at` and where the next character's bytes start.
char32_t decode(std::string_view text, std::size_t at, std::size_t& next) {
  const Utf8Character character = decode_utf8(text, at);
  // A C1 control counts as its bytes, as it can only have come as bytes typed one at a time,
  // and a terminal must not be sent it.
  if (character.length == 0 || (character.code_point >= 0x80 && character.code_point < 0xA0)) {
    next = at + 1;
    return not_a_character;
  }
  next = at + character.length;
  return character.code_point;
}

// Whether the character at `at` is part of a word: its first code point decides, the marks
// that combine with it going with it. A byte that begins no UTF-8 character, or a C1 control,
// stands for no character at all, so it is neither a letter nor a digit and parts words as a
// space does. bash's readline in C.UTF-8 takes it for none either: Alt-Backspace after `1`,
// the byte 0xFF and `2` leaves `1` and the byte.
bool is_word_character(std::string_view text, std::size_t at) {
  std::size_t next = 0;
  const char32_t code_point = decode(text, at, next);
  return code_point != not_a_character && is_letter_or_digit(code_point);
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

Utf8Character decode_utf8(std::string_view text, std::size_t at) {
  const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(text[at]));
  if (lead.length == 0 || lead.length > text.size() - at) return {0, 0};
  char32_t code_point = lead.bits;
  for (std::size_t next = at + 1; next < at + lead.length; ++next) {
    if (!is_continuation(text[next])) return {0, 0};
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[next]) & 0x3FU);
  }
  if (!is_well_formed(code_point, lead.length)) return {0, 0};
  return {code_point, lead.length};
}

void append_utf8(char32_t code_point, std::string& bytes) {
  const auto byte = [&bytes](char32_t value) { bytes += static_cast<char>(value); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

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

std::size_t code_point_start(std::string_view text, std::size_t at) {
  for (std::size_t back = 1; back <= 3 && back <= at && at < text.size(); ++back) {
    if (!is_continuation(text[at - back + 1])) break;
    std::size_t next = 0;
    if (decode(text, at - back, next) != not_a_character && next > at) return at - back;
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

bool is_letter_or_digit(char32_t code_point) {
  using word_characters_table::Range;
  using word_characters_table::ranges;
  // The first range that starts after the code point; the one before it may hold it.
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), code_point,
                       [](char32_t point, const Range& range) { return point < range.first; });
  return after != ranges.begin() && code_point <= (after - 1)->last;
}

std::size_t spaced_word_start_before(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  while (at > 0 && text[at - 1] != ' ') --at;
  return at;
}

std::size_t word_start_before(std::string_view text, std::size_t at) {
  while (at > 0 && !is_word_character(text, previous_character(text, at))) {
    at = previous_character(text, at);
  }
  while (at > 0 && is_word_character(text, previous_character(text, at))) {
    at = previous_character(text, at);
  }
  return at;
}

std::size_t word_end_after(std::string_view text, std::size_t at) {
  while (at < text.size() && !is_word_character(text, at)) at = next_character(text, at);
  while (at < text.size() && is_word_character(text, at)) at = next_character(text, at);
  return at;
}

std::size_t next_code_point(std::string_view text, std::size_t at) {
  return at + std::max<std::size_t>(decode_utf8(text, at).length, 1);
}

std::size_t characters_from(std::string_view text, std::size_t at, int count) {
  for (; count > 0 && at < text.size(); --count) at = next_character(text, at);
  for (; count < 0 && at > 0; ++count) at = previous_character(text, at);
  return at;
}

std::size_t words_from(std::string_view text, std::size_t at, int count) {
  for (; count > 0 && at < text.size(); --count) at = word_end_after(text, at);
  for (; count < 0 && at > 0; ++count) at = word_start_before(text, at);
  return at;
}

}  // namespace calc
