// The C library's character-type locale set for one test, for comparing the program's own tables
// with the C library's functions.
#pragma once

#include <clocale>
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

}  // namespace calc
