/*
 * Finds word edges by stepping over whole characters, so that a letter and its combining accents
 * stay together.
 */
#include "calc/line_editor/words.h"

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

// Looks only at the character's first byte, so `at` must be below text.size().
bool is_word_character(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 'A' && byte <= 'Z');
}

}  // namespace

std::size_t word_start_before(std::string_view text, std::size_t at) {
  // In "ab, cd" from 4, this loop stops at 2 and the next one at 0.
  while (at > 0 && !is_word_character(text, previous_character(text, at))) {
    at = previous_character(text, at);
  }
  while (at > 0 && is_word_character(text, previous_character(text, at))) {
    at = previous_character(text, at);
  }
  return at;
}

// From 2 in "ab, cd" it skips to 4, then ends at 6; with no word left it gives text.size().
std::size_t word_end_after(std::string_view text, std::size_t at) {
  while (at < text.size() && !is_word_character(text, at)) at = next_character(text, at);
  while (at < text.size() && is_word_character(text, at)) at = next_character(text, at);
  return at;
}

}  // namespace calc
