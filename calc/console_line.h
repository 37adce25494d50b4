#pragma once

#include <ostream>
#include <string_view>

namespace calc {

/// Writes text and a line break and flushes it; false once the output has failed.
bool write_line(std::ostream& out, std::string_view text = {});

/// Writes `count` blank console lines; false once the output has failed.
bool write_blank_lines(std::ostream& out, int count);

}  // namespace calc
