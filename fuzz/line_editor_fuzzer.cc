// Feeds arbitrary keys to the line editor on a terminal of a random, often tiny, width. Whatever
// is typed, a line handed on holds no control byte and only whole UTF-8 characters, the cursor
// stays on a character's start within the line, and the screen is sent nothing but the line's
// text, CR, LF and the editor's few cursor sequences.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/line_editor.h"

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view where) {
  std::fprintf(stderr, "line editor check failed: %.*s at: %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(std::min<std::size_t>(where.size(), 200)),
               where.data());
  std::abort();
}

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// Whether `text` is well-formed UTF-8 with no control character, C1 controls included.
bool is_printable_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      if (is_control(lead)) return false;
      ++at;
      continue;
    }
    // The length a lead byte gives, its bits, and the least code point that length may hold
    // (past the C1 controls for two bytes).
    std::size_t length = 4;
    char32_t code_point = lead & 0x07U;
    char32_t lowest = 0x10000;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1FU;
      lowest = 0xA0;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0FU;
      lowest = 0x800;
    } else if (lead < 0xF0 || lead > 0xF4) {
      return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t next = at + 1; next < at + length; ++next) {
      const auto byte = static_cast<unsigned char>(text[next]);
      if ((byte & 0xC0) != 0x80) return false;
      code_point = (code_point << 6) | (byte & 0x3FU);
    }
    if (code_point < lowest || (code_point >= 0xD800 && code_point <= 0xDFFF) ||
        code_point > 0x10FFFF) {
      return false;
    }
    at += length;
  }
  return true;
}

void check_line_text(const calc::LineEditor& editor) {
  const std::string& line = editor.line();
  if (line.size() > calc::LineEditor::max_line_bytes) fail("a line over the limit", line);
  if (!is_printable_utf8(line)) fail("a control byte or broken UTF-8 in the line", line);
}

void check_cursor(const calc::LineEditor& editor) {
  const std::string& line = editor.line();
  if (editor.cursor() > line.size()) fail("the cursor beyond the line", line);
  if (editor.cursor() < line.size() &&
      (static_cast<unsigned char>(line[editor.cursor()]) & 0xC0) == 0x80) {
    fail("the cursor inside a character", line);
  }
}

// The screen may get the line's text, CR, LF and ESC [ digits C, D or K, nothing else.
void check_screen(std::string_view update) {
  for (std::size_t at = 0; at < update.size(); ++at) {
    const auto byte = static_cast<unsigned char>(update[at]);
    if (byte == 0x1B) {
      std::size_t end = at + 1;
      if (end >= update.size() || update[end] != '[') fail("an escape other than CSI", update);
      for (++end; end < update.size() && update[end] >= '0' && update[end] <= '9';) ++end;
      if (end >= update.size() || std::string_view("CDK").find(update[end]) == std::string::npos) {
        fail("a control sequence the editor does not write", update.substr(at));
      }
      at = end;
    } else if (is_control(byte) && byte != '\r' && byte != '\n') {
      fail("a control byte sent to the screen", update);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  int width = 1 + data[0] % 40;
  calc::LineEditor editor;
  editor.start_line(width);
  for (std::size_t at = 1; at < size; ++at) {
    const calc::LineState state = editor.take(static_cast<char>(data[at]));
    check_cursor(editor);
    check_screen(editor.screen_update());
    if (state == calc::LineState::input_ended && !editor.line().empty()) {
      fail("the input ended on a line with text", editor.line());
    }
    if (state != calc::LineState::editing) {
      check_line_text(editor);
      // The next line on another width, as after a resize.
      width = 1 + static_cast<int>(editor.line().size() % 40);
      editor.start_line(width);
    }
  }
  check_line_text(editor);
  if (editor.history().size() > calc::LineEditor::max_history_lines) fail("history unbounded", "");
  return 0;
}
