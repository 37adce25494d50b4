// The capital and small letters the line editor's case keys give, held to the C library's
// towupper and towlower.
#include "calc/line_editor/letter_case.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <iomanip>
#include <ios>
#include <sstream>
#include <string>

#include "c_library_tables.h"

namespace calc {
namespace {

struct CaseOf {
  char32_t code_point;
  char32_t capital;
  char32_t small;
};

TEST(LetterCase, AtTheEdgesOfItsRuns) {
  const CaseOf cases[] = {
      {'@', '@', '@'},
      {'A', 'A', 'a'},
      {'Z', 'Z', 'z'},
      {'[', '[', '['},
      {'`', '`', '`'},
      {'a', 'A', 'a'},
      {'z', 'Z', 'z'},
      {'{', '{', '{'},
      {'5', '5', '5'},
      {0x00E9, 0x00C9, 0x00E9},  // é
      {0x00DF, 0x00DF, 0x00DF},  // ß has no capital of its own
      {0x00FF, 0x0178, 0x00FF},  // ÿ, whose capital is far from it
      {0x0131, 'I', 0x0131},     // dotless ı, whose capital is ASCII
      {0x0100, 0x0100, 0x0101},
      {0x0101, 0x0100, 0x0101},  // a run of pairs, at its start
      {0x012F, 0x012E, 0x012F},
      {0x0130, 0x0130, 'i'},     // and past its end
      {0x01C5, 0x01C4, 0x01C6},  // ǅ, a title letter
      {0x10FFFF, 0x10FFFF, 0x10FFFF},
  };
  for (const CaseOf& expected : cases) {
    EXPECT_EQ(capital_letter(expected.code_point), expected.capital)
        << code_point_name(expected.code_point);
    EXPECT_EQ(small_letter(expected.code_point), expected.small)
        << code_point_name(expected.code_point);
  }
}

TEST(LetterCase, AgreesWithTheCLibraryForEveryCodePoint) {
#if defined(__GLIBC__)
  const CharacterTypeLocale utf8("C.UTF-8");
  if (!utf8.set) GTEST_SKIP() << "the C.UTF-8 locale cannot be set here";
  ASSERT_EQ(towupper(0x00E9), 0x00C9U) << "C.UTF-8 is set, yet towupper leaves U+00E9";

  int disagreements = 0;
  std::ostringstream first;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    const auto capital = static_cast<char32_t>(towupper(static_cast<wint_t>(code_point)));
    const auto small = static_cast<char32_t>(towlower(static_cast<wint_t>(code_point)));
    if (capital_letter(code_point) == capital && small_letter(code_point) == small) continue;
    if (++disagreements <= 10) {
      first << "\n  " << code_point_name(code_point) << ": capital_letter "
            << code_point_name(capital_letter(code_point)) << ", towupper "
            << code_point_name(capital) << "; small_letter "
            << code_point_name(small_letter(code_point)) << ", towlower " << code_point_name(small);
    }
  }
  EXPECT_EQ(disagreements, 0) << "code points changed otherwise than by towupper and towlower, "
                                 "the first:"
                              << first.str();
#else
  GTEST_SKIP() << "the letter cases are glibc's towupper's and towlower's; this C library's "
                  "has mappings of its own";
#endif
}

}  // namespace
}  // namespace calc
