// Feeds arbitrary bytes to a whole session and checks what any input must give: an end, a
// bounded amount of output, and a screen made only of the calculator's own lines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "calc/session.h"
#include "tests/expected_text.h"

namespace {

// The screens as the tests write them out, so that the fuzzer checks the program instead of
// echoing it.
using expected::menu;
constexpr std::string_view first_prompt = expected::first;
constexpr std::string_view second_prompt = expected::second;
constexpr std::array<std::string_view, 4> headings = {"-ADDITION-", "-SUBTRACTION-",
                                                      "-MULTIPLICATION-", "-DIVISION-"};
constexpr std::array<std::string_view, 4> infixes = {" + ", " - ", " * ", " / "};

[[noreturn]] void fail(std::string_view what, std::string_view where) {
  std::fprintf(stderr, "session check failed: %.*s at: %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(std::min<std::size_t>(where.size(), 200)),
               where.data());
  std::abort();
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for a number as a stream writes it by default: "-1.5", "0.000100017", "1e+06", "inf".
bool is_stream_number(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text == "inf" || text == "nan") return true;
  const std::size_t letter = text.find('e');
  const std::string_view mantissa = text.substr(0, letter);
  const std::size_t point = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  if (!all_digits(whole) || (whole.size() > 1 && whole.front() == '0')) return false;
  if (point != std::string_view::npos && (!all_digits(fraction) || fraction.back() == '0')) {
    return false;
  }
  std::string digits = std::string(whole) + std::string(fraction);
  digits.erase(0, digits.find_first_not_of('0'));
  if (digits.size() > 6) return false;
  if (letter == std::string_view::npos) return true;
  const std::string_view exponent = text.substr(letter + 1);
  return whole.size() == 1 && whole != "0" && exponent.size() >= 3 &&
         (exponent.front() == '+' || exponent.front() == '-') && all_digits(exponent.substr(1));
}

// The output not yet checked.
class Screen {
 public:
  explicit Screen(std::string_view text) : rest_(text) {}
  bool empty() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }

  bool take(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  bool take_line(std::string_view text) {
    return rest_.size() > text.size() && rest_[text.size()] == '\n' && take(text) && take("\n");
  }

  std::string_view take_line() {
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) fail("a line without a line break", rest_);
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return line;
  }

 private:
  std::string_view rest_;
};

void check_result_line(std::string_view line, std::string_view infix) {
  const std::size_t first_end = line.find(' ');
  const std::size_t equals = line.rfind(" = ");
  if (first_end == std::string_view::npos || equals == std::string_view::npos ||
      line.substr(first_end, infix.size()) != infix || equals < first_end + infix.size()) {
    fail("not a result line", line);
  }
  for (std::string_view number :
       {line.substr(0, first_end),
        line.substr(first_end + infix.size(), equals - first_end - infix.size()),
        line.substr(equals + 3)}) {
    if (!is_stream_number(number)) fail("not a number as a stream writes it", line);
  }
}

// Checks the whole output: menu screens, each but the last followed by a whole dialogue; a
// last dialogue cut short only when the session was abandoned.
void check_session(std::string_view output, calc::SessionEnd end, std::size_t input_size) {
  Screen screen(output);
  std::size_t menus = 0;
  std::size_t prompts = 0;
  for (;;) {
    if (!screen.take(menu)) fail("not the menu screen", screen.rest());
    ++menus;
    if (screen.empty()) {
      if (end != calc::SessionEnd::exit_chosen && end != calc::SessionEnd::input_ended) {
        fail("a session that ended at the menu with the wrong status", "");
      }
      break;
    }
    if (!screen.take("\n\n")) fail("no blank lines before the heading", screen.rest());
    const std::string_view heading = screen.take_line();
    std::size_t operation = 0;
    while (operation < headings.size() && headings[operation] != heading) ++operation;
    if (operation == headings.size()) fail("not a heading", heading);
    bool abandoned = false;
    for (std::string_view prompt : {first_prompt, second_prompt}) {
      if (!screen.take_line(prompt)) fail("no prompt", screen.rest());
      for (++prompts; screen.take_line(prompt); ++prompts) {
      }
      if (screen.empty()) {
        abandoned = true;
        break;
      }
    }
    if (abandoned) {
      if (end != calc::SessionEnd::calculation_abandoned) fail("an abandoned session", "");
      break;
    }
    check_result_line(screen.take_line(), infixes[operation]);
  }
  // Every dialogue takes at least a choice and two operands, every repeated prompt at least
  // the byte it refused: a session that writes more is looping without reading.
  if (menus > 1 + input_size / 3 || prompts > 2 * menus + input_size) {
    fail("more output than the input can account for", "");
  }
}

// Hands over its bytes one at a time, so that no reading may depend on a buffer's size.
class OneByteAtATime : public std::streambuf {
 public:
  explicit OneByteAtATime(std::string_view bytes) : bytes_(bytes) {}

 protected:
  int_type underflow() override {
    if (gptr() == egptr() && next_ < bytes_.size()) {
      current_ = bytes_[next_++];
      setg(&current_, &current_, &current_ + 1);
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  char current_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  const calc::SessionEnd end = calc::run_session(in, out);
  check_session(out.str(), end, size);

  OneByteAtATime trickle(input);
  std::istream slow_in(&trickle);
  std::ostringstream slow_out;
  if (calc::run_session(slow_in, slow_out) != end || slow_out.str() != out.str()) {
    fail("input read a byte at a time gives another session", input);
  }
  return 0;
}
