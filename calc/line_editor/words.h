#pragma once

#include <cstddef>
#include <string_view>

namespace calc {

// Words as bash counts them: letters and digits, every other character separating them. A
// character beyond ASCII counts as a letter.

/// Where the word before `at`, or the one `at` is in, starts: back over what separates words,
/// then over the word.
std::size_t word_start_before(std::string_view text, std::size_t at);

/// Where the word after `at`, or the one `at` is in, ends: on over what separates words, then
/// over the word.
std::size_t word_end_after(std::string_view text, std::size_t at);

}  // namespace calc
