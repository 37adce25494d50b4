#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The project's version, from project(VERSION) in CMakeLists.txt: the program's banner is its
// own fixed text, and the tests hold it to the version the project states.
#ifndef CALC_PROJECT_VERSION
#error "CALC_PROJECT_VERSION comes from the calc_project_version target in CMakeLists.txt"
#endif

// The calculator's screens as a person sees them, written out here rather than taken from
// the program, so that a changed text shows as a failure.
namespace expected {

/// The banner's middle line; the lines of stars above and below are as wide as it is.
inline const std::string title = "* Tarvo Calculator " CALC_PROJECT_VERSION " *";

inline const std::string menu = "\n\n\n\n" + std::string(title.size(), '*') + "\n" + title + "\n" +
                                std::string(title.size(), '*') + "\n" +
                                "\n\n\n\n"
                                "Press (1) for addition\n"
                                "Press (2) for subtraction\n"
                                "Press (3) for multiplication\n"
                                "Press (4) for division\n"
                                "Press (0) to EXIT\n"
                                "\n";
inline constexpr std::string_view first = "What is the first number?";
inline constexpr std::string_view second = "What is the second number?";

/// A dialogue's output: two blank lines, the heading, then the given lines.
inline std::string dialogue(std::string_view heading,
                            std::initializer_list<std::string_view> lines) {
  std::string text = "\n\n" + std::string(heading) + "\n";
  for (std::string_view line : lines) text += std::string(line) + "\n";
  return text;
}

inline const std::string multiplication =
    dialogue("-MULTIPLICATION-", {first, second, "6 * 7 = 42"});

}  // namespace expected
