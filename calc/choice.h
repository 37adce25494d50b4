#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>

#include "calc/console/console_read.h"

namespace calc {

/// The most characters of choice text taken, a sign and a 0x prefix included.
inline constexpr std::size_t max_choice_text = 15;

/// Reads the choice typed at the menu, its base taken from its prefix (0x hexadecimal,
/// 0 octal, else decimal) and its value held to the signed 32-bit range. Text with no
/// digit reads as 0. The character that stopped the choice stays in the input.
Read<std::int32_t> read_choice(std::istream& in);

}  // namespace calc
