#pragma once

#include <ostream>
#include <string_view>

namespace calc {

/// Ends a console line with text and a line break, and flushes it; false once the output
/// has failed, a failure of what was written on the line before it included.
bool write_line(std::ostream& out, std::string_view text = {});

/// Writes `count` blank console lines; false once the output has failed.
bool write_blank_lines(std::ostream& out, int count);

}  // namespace calc
