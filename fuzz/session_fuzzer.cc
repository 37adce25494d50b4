// Feeds arbitrary bytes to a whole session and requires the very output and end that a
// separate model of the calculator predicts, whether the input comes at once or a byte at a
// time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "calc/session.h"
#include "fuzz/session_model.h"

namespace {

[[noreturn]] void fail(std::string_view what, std::string_view where) {
  std::fprintf(stderr, "session check failed: %.*s at: %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(std::min<std::size_t>(where.size(), 200)),
               where.data());
  std::abort();
}

// The sign of a NaN is the processor's choice, so "-nan" and "nan" count as one.
std::string without_nan_signs(std::string text) {
  for (std::size_t at = text.find("-nan"); at != std::string::npos; at = text.find("-nan", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Shows both outputs from the start of the first line where they differ, and stops.
[[noreturn]] void fail_with_difference(std::string_view written, std::string_view expected) {
  const std::size_t differs = static_cast<std::size_t>(
      std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
      written.begin());
  const std::size_t line_start = written.substr(0, differs).rfind('\n') + 1;  // 0 if none
  expected.remove_prefix(line_start);
  std::fprintf(stderr, "model expected: %.*s\n",
               static_cast<int>(std::min<std::size_t>(expected.size(), 200)), expected.data());
  fail("output other than the model's", written.substr(line_start));
}

void check_against_model(std::string_view input, const std::string& output, calc::SessionEnd end) {
  const model::Session predicted = model::predict_session(input);
  if (output != predicted.output) {
    const std::string written = without_nan_signs(output);
    const std::string expected = without_nan_signs(predicted.output);
    if (written != expected) fail_with_difference(written, expected);
  }
  if (end != predicted.end) fail("an end other than the model's", "");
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
  std::stringbuf text{std::string(input)};
  calc::Input in(text);
  std::ostringstream out;
  const calc::SessionEnd end = calc::run_session(in, out);
  check_against_model(input, out.str(), end);

  OneByteAtATime trickle(input);
  calc::Input slow_in(trickle);
  std::ostringstream slow_out;
  if (calc::run_session(slow_in, slow_out) != end || slow_out.str() != out.str()) {
    fail("input read a byte at a time gives another session", input);
  }
  return 0;
}
