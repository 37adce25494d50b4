#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

/// The columns a terminal gives a code point: 2 for an East Asian wide one, 0 for one that
/// combines with the character before it, else 1.
int code_point_columns(char32_t code_point);

/// The columns `text` takes on a terminal, where a byte that begins no UTF-8 character is
/// shown as one column.
int text_columns(std::string_view text);

/// Where the character after the one at `at` starts: one code point and the combining ones
/// that follow it, so that a character with its accents moves and goes as one.
std::size_t next_character(std::string_view text, std::size_t at);

/// Where the code point that holds byte `at` starts: `at` itself unless it is within one.
std::size_t code_point_start(std::string_view text, std::size_t at);

/// Where the character before `at` starts.
std::size_t previous_character(std::string_view text, std::size_t at);

/// `text` as it is written to the screen: each byte that begins no UTF-8 character, or a C1
/// control, becomes '?', byte for byte, so that no terminal can read it as part of another
/// character or act on it.
std::string screen_text(std::string_view text);

}  // namespace calc
