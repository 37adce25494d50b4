#pragma once

#include <array>
#include <streambuf>

namespace calc {

/// Reads a file descriptor in blocks. A read error throws std::ios_base::failure, which a
/// stream turns into a bad state, so that no standard library can mistake it for the end.
class InputBuffer final : public std::streambuf {
 public:
  explicit InputBuffer(int descriptor);

 protected:
  int_type underflow() override;

 private:
  int descriptor_;
  std::array<char, 8192> block_{};
};

/// Writes to a file descriptor, holding the text until the stream is flushed, so that a
/// console line written and then flushed leaves in one write.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int descriptor);

 protected:
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  int descriptor_;
  std::array<char, 1024> pending_{};
};

}  // namespace calc
