// Feeds arbitrary keys to the line editor on a terminal of a random, often tiny, width, once as
// they come and once with a pause after every byte, the window resized wherever Ctrl-\ comes.
// Whatever is typed, a line handed on holds no control byte but one quoted by Ctrl-V or Ctrl-Q,
// and never a NUL (a byte that begins no UTF-8 character may stay, as typed), the cursor stays at
// the start of a code point within the line, the screen is sent nothing but valid UTF-8 text
// without controls, CR, LF and the editor's few sequences, and a paste's end marker ends it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/line_editor/line_editor.h"

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view where) {
  std::fprintf(stderr, "line editor check failed: %.*s at: %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(std::min<std::size_t>(where.size(), 200)),
               where.data());
  std::abort();
}

// The length of the UTF-8 character at the start of `text`, and its code point; 0 when `text`
// begins with a byte that begins no character, or with a C1 control, which counts as its bytes.
std::size_t character_at(std::string_view text, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  // The length a lead byte gives, its bits, and the least code point that length may hold.
  std::size_t length = 4;
  code_point = lead & 0x07U;
  char32_t lowest = 0x10000;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1FU;
    lowest = 0xA0;  // past the C1 controls, which count as their bytes
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0FU;
    lowest = 0x800;
  } else if (lead < 0xF0 || lead > 0xF4) {
    return 0;
  }
  if (length > text.size()) return 0;
  for (std::size_t next = 1; next < length; ++next) {
    const auto byte = static_cast<unsigned char>(text[next]);
    if ((byte & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte & 0x3FU);
  }
  if (code_point < lowest || (code_point >= 0xD800 && code_point <= 0xDFFF) ||
      code_point > 0x10FFFF) {
    return 0;
  }
  return length;
}

bool is_control_character(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

// Whether `text` is valid UTF-8 with no control character, C1 controls included.
bool is_text(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t code_point = 0;
    const std::size_t length = character_at(text.substr(at), code_point);
    if (length == 0 || is_control_character(code_point)) return false;
    at += length;
  }
  return true;
}

void check_line_text(const calc::LineEditor& editor, bool quoting) {
  const std::string& line = editor.line();
  if (line.size() > calc::LineEditor::max_line_bytes) fail("a line over the limit", line);
  // Bytes typed one at a time, each no character, may join into any code point, a C1 control
  // among them, which the screen is never sent; but no C0 control or DEL is kept unless Ctrl-V
  // or Ctrl-Q quoted it, and a NUL never.
  for (char byte : line) {
    if (byte == '\0') fail("a NUL in the line", line);
    if (!quoting && (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F)) {
      fail("a control character in the line", line);
    }
  }
}

// The cursor is at the start of a code point, or of a byte that begins none, or at the end.
void check_cursor(const calc::LineEditor& editor) {
  const std::string& line = editor.line();
  if (editor.cursor() > line.size()) fail("the cursor beyond the line", line);
  std::size_t at = 0;
  while (at < editor.cursor()) {
    char32_t code_point = 0;
    at += std::max<std::size_t>(character_at(std::string_view(line).substr(at), code_point), 1);
  }
  if (at != editor.cursor()) fail("the cursor inside a character", line);
}

// The screen may get valid UTF-8 text without controls, CR, LF, ESC [ digits C, D or K, ESC [ J
// to clear below the row, and ESC [ H, ESC [ 2 J and ESC [ 3 J to clear it, nothing else.
void check_screen(std::string_view update) {
  std::size_t text_start = 0;
  const auto check_text = [&](std::size_t end) {
    const std::string_view text = update.substr(text_start, end - text_start);
    if (!is_text(text)) fail("a control or broken UTF-8 sent to the screen", update);
  };
  for (std::size_t at = 0; at < update.size(); ++at) {
    const auto byte = static_cast<unsigned char>(update[at]);
    if (byte != 0x1B && byte != '\r' && byte != '\n') continue;
    check_text(at);
    if (byte == 0x1B) {
      std::size_t end = at + 1;
      if (end >= update.size() || update[end] != '[') fail("an escape other than CSI", update);
      const std::size_t digits = ++end;
      while (end < update.size() && update[end] >= '0' && update[end] <= '9') ++end;
      const std::string_view sequence = update.substr(digits, end + 1 - digits);
      const bool moves = end < update.size() &&
                         std::string_view("CDK").find(update[end]) != std::string_view::npos;
      if (!moves && sequence != "H" && sequence != "J" && sequence != "2J" && sequence != "3J") {
        fail("a control sequence the editor does not write", update.substr(at));
      }
      at = end;
    }
    text_start = at + 1;
  }
  check_text(update.size());
}

// Types the keys, with a pause after every byte when `pausing`, as a slow typist would.
void type_keys(const std::uint8_t* data, std::size_t size, bool pausing) {
  int width = 1 + data[0] % 40;
  const bool quoting = std::find(data, data + size, 0x16) != data + size ||
                       std::find(data, data + size, 0x11) != data + size;
  // The answers to the two questions, as the calculator keeps them.
  calc::History choices;
  calc::History numbers;
  calc::LineEditor editor;
  // What asked the first line, which Ctrl-L draws again: of any bytes, the screen gets text.
  editor.ask(choices, std::string_view(reinterpret_cast<const char*>(data),
                                       std::min<std::size_t>(size, 64)));
  editor.start_line(width);
  for (std::size_t at = 1; at < size; ++at) {
    // Ctrl-\ never reaches the editor, as the terminal sends SIGQUIT for it: here it stands for
    // the window resized, and the row drawn again at another width.
    if (data[at] == 0x1C) {
      width = 1 + (width * 7 + 3) % 40;
      editor.redraw(width);
      check_screen(editor.screen_update());
      continue;
    }
    calc::LineState state = editor.take(static_cast<char>(data[at]));
    if (pausing && state == calc::LineState::editing) state = editor.pause();
    check_cursor(editor);
    check_screen(editor.screen_update());
    // A paste's end marker ends the paste, however pauses parted its bytes.
    constexpr std::string_view paste_end = "\x1b[201~";
    const std::string_view typed(reinterpret_cast<const char*>(data) + 1, at);
    if (editor.in_paste() && typed.ends_with(paste_end)) fail("a paste's end marker missed", typed);
    if (state == calc::LineState::input_ended && !editor.line().empty()) {
      fail("the input ended on a line with text", editor.line());
    }
    if (state != calc::LineState::editing) {
      check_line_text(editor, quoting);
      // The next line on another width, as after a resize, in answer to either question.
      width = 1 + static_cast<int>(editor.line().size() % 40);
      editor.ask(at % 2 == 0 ? choices : numbers, {});
      editor.start_line(width);
    }
  }
  check_line_text(editor, quoting);
  for (const calc::History* history : {&choices, &numbers}) {
    if (history->size() > calc::LineEditor::max_history_lines) {
      fail("history unbounded", "");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  type_keys(data, size, false);
  type_keys(data, size, true);
  return 0;
}
