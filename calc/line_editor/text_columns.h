// Text as a terminal shows it: UTF-8, the columns each character takes, and words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

/// What a byte says of the UTF-8 character it begins: how many bytes the character has, 0 when
/// the byte begins none, and the bits of the code point it carries.
struct Utf8Lead {
  std::size_t length;
  char32_t bits;
};

constexpr Utf8Lead utf8_lead(unsigned char byte) {
  if (byte < 0x80) return {1, byte};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1FU};
  if (byte >= 0xE0 && byte <= 0xEF) return {3, byte & 0x0FU};
  if (byte >= 0xF0 && byte <= 0xF4) return {4, byte & 0x07U};
  return {0, 0};
}

/// Whether a code point decoded from `length` bytes is well formed: in its shortest form, not a
/// surrogate, not beyond Unicode.
constexpr bool is_well_formed(char32_t code_point, std::size_t length) {
  constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  return length <= 4 && code_point >= lowest[length] &&
         (code_point < 0xD800 || code_point > 0xDFFF) && code_point <= 0x10FFFF;
}

/// A code point decoded from UTF-8, and how many bytes it took; `length` is 0 when the bytes
/// at the place begin no well-formed character (cut short, overlong, a surrogate, beyond
/// Unicode, or a lone continuation byte).
struct Utf8Character {
  char32_t code_point;
  std::size_t length;
};

/// Decodes the UTF-8 character that starts at byte `at` of `text`, which must be within it.
Utf8Character decode_utf8(std::string_view text, std::size_t at);

/// Appends the UTF-8 bytes of `code_point`, which must be a Unicode scalar value.
void append_utf8(char32_t code_point, std::string& bytes);

/// The columns a terminal gives a code point: 2 for an East Asian wide one, 0 for one that
/// combines with the character before it, else 1.
int code_point_columns(char32_t code_point);

/// The columns `text` takes on a terminal, where a byte that begins no UTF-8 character is
/// shown as one column.
int text_columns(std::string_view text);

/// Where the character after the one at `at` starts: one code point and the combining ones
/// that follow it, so that a character with its accents moves and goes as one.
std::size_t next_character(std::string_view text, std::size_t at);

/// Where the code point after the one at `at` starts; a byte that begins none is one.
std::size_t next_code_point(std::string_view text, std::size_t at);

/// Where the code point that holds byte `at` starts: `at` itself unless it is within one.
std::size_t code_point_start(std::string_view text, std::size_t at);

/// Where the character before `at` starts.
std::size_t previous_character(std::string_view text, std::size_t at);

/// `text` as it is written to the screen: each byte that begins no UTF-8 character, or a C1
/// control, becomes '?', byte for byte, so that no terminal can read it as part of another
/// character or act on it.
std::string screen_text(std::string_view text);

// Words as bash's readline counts them in a UTF-8 locale: letters and digits, as glibc's
// iswalnum in C.UTF-8 says for every code point, every other character separating them. A
// character with the marks that combine with it is a letter when its first code point is one.

/// Whether a code point is a letter or a digit, as glibc's iswalnum says in C.UTF-8, on every
/// system: words are made of these.
bool is_letter_or_digit(char32_t code_point);

/// Where the word before `at`, or the one `at` is in, starts: back over what separates words,
/// then over the word.
std::size_t word_start_before(std::string_view text, std::size_t at);

/// Where the word before `at` starts as Ctrl-W finds it, words parted by spaces alone: back over
/// spaces, then to a space.
std::size_t spaced_word_start_before(std::string_view text, std::size_t at);

/// Where the word after `at`, or the one `at` is in, ends: on over what separates words, then
/// over the word.
std::size_t word_end_after(std::string_view text, std::size_t at);

/// The place `count` characters on from `at`, or back when `count` is negative, within `text`.
std::size_t characters_from(std::string_view text, std::size_t at, int count);

/// The place `count` words on from `at`, to the end of each, or back to the start of each when
/// `count` is negative, as readline's forward-word and backward-word move.
std::size_t words_from(std::string_view text, std::size_t at, int count);

}  // namespace calc
