// Letter case: a letter's capital and small forms, as bash's readline changes them in a UTF-8
// locale.
#pragma once

namespace calc {

/// The capital letter of a code point, as glibc's towupper gives it in C.UTF-8 on every system;
/// the code point itself when it has none. It may take more or fewer bytes: ı becomes I.
char32_t capital_letter(char32_t code_point);

/// The small letter of a code point, as glibc's towlower gives it in C.UTF-8 on every system;
/// the code point itself when it has none.
char32_t small_letter(char32_t code_point);

}  // namespace calc
