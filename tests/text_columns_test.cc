// The columns the line editor counts for each code point and the letters and digits its words
// are made of, held to the C library's wcwidth and iswalnum.
#include "calc/line_editor/text_columns.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <ios>
#include <span>
#include <sstream>
#include <string>

#include "c_library_tables.h"

namespace calc {
namespace {

struct ColumnsCase {
  char32_t code_point;
  int columns;
};

void expect_columns(std::span<const ColumnsCase> cases) {
  for (const ColumnsCase& expected : cases) {
    EXPECT_EQ(code_point_columns(expected.code_point), expected.columns)
        << code_point_name(expected.code_point);
  }
}

TEST(CodePointColumns, OfCharactersOnceMiscounted) {
  // A star, a square, a face, a circle, a mahjong tile and a sign, drawn two columns wide.
  const ColumnsCase wide[] = {
      {0x2B50, 2}, {0x2B1B, 2}, {0x1FAE0, 2}, {0x1F7E0, 2}, {0x1F004, 2}, {0x1F201, 2},
  };
  // A kana voicing mark, a Thai vowel and an Arabic one, which combine with the letter before.
  const ColumnsCase combining[] = {{0x3099, 0}, {0x0E31, 0}, {0x064B, 0}};
  expect_columns(wide);
  expect_columns(combining);
}

TEST(CodePointColumns, AtTheEdgesOfTheirRules) {
  // NUL, and the text counted without a search, up to the first combining mark.
  const ColumnsCase latin[] = {
      {0x0000, 0}, {0x0041, 1}, {0x00E9, 1}, {0x02FF, 1}, {0x0300, 0}, {0x036F, 0}, {0x0370, 1},
  };
  // Format characters take no column, but the soft hyphen does, and so do the number signs
  // drawn beneath the digits after them. A spacing mark takes its column; a wide one, two.
  const ColumnsCase format_and_marks[] = {
      {0x200B, 0}, {0x200D, 0},  {0xFEFF, 0}, {0x00AD, 1},
      {0x0600, 1}, {0x110BD, 1}, {0x0903, 1}, {0x302E, 2},
  };
  // Hangul: leading consonants are wide; the vowels and finals that join them take none.
  const ColumnsCase hangul[] = {
      {0x1100, 2}, {0x115F, 2}, {0x1160, 0}, {0x11FF, 0}, {0x1200, 1},
      {0xAC00, 2}, {0xD7A3, 2}, {0xD7B0, 0}, {0xD7FB, 0}, {0xD7FC, 1},
  };
  // Wide blocks, the narrow characters beside and among them, and the two runs counted wide
  // like the blocks around them.
  const ColumnsCase east_asian[] = {
      {0x3000, 2}, {0x303E, 2}, {0x303F, 1}, {0x3248, 2}, {0x4DC0, 2},
      {0x4DFF, 2}, {0xFF01, 2}, {0xFF60, 2}, {0xFF61, 1}, {0x1F1E6, 1},
  };
  // Characters newer than Unicode 14.0, which the C library's widths are made from, take one
  // column; then the last ranges and the last code point.
  const ColumnsCase newer_and_last[] = {
      {0x1FAE8, 1}, {0x31350, 1}, {0x3134A, 2},  {0x3134B, 1},
      {0xE01EF, 0}, {0xE01F0, 1}, {0x10FFFF, 1},
  };
  expect_columns(latin);
  expect_columns(format_and_marks);
  expect_columns(hangul);
  expect_columns(east_asian);
  expect_columns(newer_and_last);
}

TEST(CodePointColumns, AgreeWithTheCLibraryForEveryCodePointItKnows) {
#if defined(__GLIBC__)
  const CharacterTypeLocale utf8("C.UTF-8");
  if (!utf8.set) GTEST_SKIP() << "the C.UTF-8 locale cannot be set here";
  ASSERT_EQ(wcwidth(0x4E00), 2) << "C.UTF-8 is set, yet wcwidth takes U+4E00 for narrow";

  int disagreements = 0;
  std::ostringstream first;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    // -1: not printable in the C library's Unicode, unassigned there for one.
    const int expected = wcwidth(static_cast<wchar_t>(code_point));
    const int columns = code_point_columns(code_point);
    if (expected < 0 || columns == expected) continue;
    if (++disagreements <= 10) {
      first << "\n  " << code_point_name(code_point) << ": code_point_columns " << columns
            << ", wcwidth " << expected;
    }
  }
  EXPECT_EQ(disagreements, 0) << "code points counted otherwise than by wcwidth, the first:"
                              << first.str();
#else
  GTEST_SKIP() << "the widths are glibc's wcwidth's; this C library's has tables of its own";
#endif
}

TEST(LetterOrDigit, AtTheEdgesOfTheTable) {
  // The ASCII ones at their ends and the characters beside them, NUL, then the last range's
  // end and the last code point.
  const char32_t letters_and_digits[] = {0x30, 0x39, 0x41, 0x5A, 0x61, 0x7A, 0xAA, 0x3134A};
  const char32_t neither[] = {0x00, 0x2F, 0x3A, 0x40, 0x5B, 0x5F, 0x60, 0x7B, 0x3134B, 0x10FFFF};
  for (const char32_t code_point : letters_and_digits) {
    EXPECT_TRUE(is_letter_or_digit(code_point)) << code_point_name(code_point);
  }
  for (const char32_t code_point : neither) {
    EXPECT_FALSE(is_letter_or_digit(code_point)) << code_point_name(code_point);
  }
}

TEST(LetterOrDigit, AgreesWithTheCLibraryForEveryCodePoint) {
#if defined(__GLIBC__)
  const CharacterTypeLocale utf8("C.UTF-8");
  if (!utf8.set) GTEST_SKIP() << "the C.UTF-8 locale cannot be set here";
  ASSERT_NE(iswalnum(0x4E00), 0) << "C.UTF-8 is set, yet iswalnum takes U+4E00 for no letter";

  int disagreements = 0;
  std::ostringstream first;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    const bool expected = iswalnum(static_cast<wint_t>(code_point)) != 0;
    const bool letter_or_digit = is_letter_or_digit(code_point);
    if (letter_or_digit == expected) continue;
    if (++disagreements <= 10) {
      first << "\n  " << code_point_name(code_point) << ": is_letter_or_digit " << letter_or_digit
            << ", iswalnum " << expected;
    }
  }
  EXPECT_EQ(disagreements, 0) << "code points taken otherwise than by iswalnum, the first:"
                              << first.str();
#else
  GTEST_SKIP() << "the letters and digits are glibc's iswalnum's; this C library's has classes "
                  "of its own";
#endif
}

// A character between two digits, and whether it joins them into one word.
struct BetweenDigits {
  std::string_view character;
  bool in_the_word;
};

TEST(Words, AreLettersAndDigitsBeyondASCIIToo) {
  const BetweenDigits cases[] = {
      // A face, the euro sign, a half, a square and the low line part words as a space does.
      {"\xf0\x9f\x98\x80", false},
      {"\xe2\x82\xac", false},
      {"\xc2\xbd", false},
      {"\xc2\xb2", false},
      {"_", false},
      // An accented letter, an Arabic-Indic digit, a Chinese character and a Roman numeral.
      {"\xc3\xa9", true},
      {"\xd9\xa1", true},
      {"\xe4\xb8\xad", true},
      {"\xe2\x85\xa0", true},
      // A letter and its combining accent go together; an accent over a space is no letter.
      {"e\xcc\x81", true},
      {" \xcc\x81", false},
      // A byte that begins no UTF-8 character, one cut short, and a C1 control are neither.
      {"\xff", false},
      {"\xc3", false},
      {"\xc2\x85", false},
  };
  for (const BetweenDigits& between : cases) {
    const std::string text = "1" + std::string(between.character) + "2";
    const std::size_t end = text.size();
    EXPECT_EQ(word_start_before(text, end), between.in_the_word ? 0 : end - 1)
        << testing::PrintToString(text);
    EXPECT_EQ(word_end_after(text, 0), between.in_the_word ? end : 1)
        << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace calc
