#pragma once

#include <cstddef>
#include <istream>

#include "calc/console/console_read.h"

namespace calc {

/// The longest number text an operand may have. Longer text is refused, not cut: cutting
/// it would leave its tail to be read as the next operand.
inline constexpr std::size_t max_operand_text = 1024;

/// Reads one operand: white space skipped, then a sign, digits with at most one point and
/// an exponent, converted to double and narrowed by `narrow_to_operand`. An exponent
/// letter with no digit after it is taken, its value ignored. Text that holds no number, or
/// is longer than `max_operand_text`, is discarded with the rest of its line: the status is
/// `not_a_number`, or `ended` when no line break came before the end of input.
Read<float> read_operand(std::istream& in);

/// Brings a value into the finite, normal single-precision range and rounds it there:
/// beyond the largest float it is the largest, nonzero below the smallest normal the
/// smallest normal, each with its sign.
float narrow_to_operand(double value);

}  // namespace calc
