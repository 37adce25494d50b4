// For comparing the program's own character tables with the C library's functions: the
// C library's character-type locale set for one test, and a code point named in a failure.
#pragma once

#include <clocale>
#include <iomanip>
#include <ios>
#include <sstream>
#include <string>

namespace calc {

/// Sets LC_CTYPE to a locale while it lives. The locale is the whole program's: it is given back
/// however the test ends.
struct CharacterTypeLocale {
  std::string before;
  bool set;
  explicit CharacterTypeLocale(const char* name)
      : before(std::setlocale(LC_CTYPE, nullptr)), set(std::setlocale(LC_CTYPE, name) != nullptr) {}
  ~CharacterTypeLocale() { std::setlocale(LC_CTYPE, before.c_str()); }
  CharacterTypeLocale(const CharacterTypeLocale&) = delete;
  CharacterTypeLocale& operator=(const CharacterTypeLocale&) = delete;
};

/// A code point as Unicode names it: U+00E9.
inline std::string code_point_name(char32_t code_point) {
  std::ostringstream name;
  name << "U+" << std::uppercase << std::hex << std::setfill('0') << std::setw(4)
       << static_cast<unsigned long>(code_point);
  return name.str();
}

}  // namespace calc
