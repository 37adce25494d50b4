#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <istream>
#include <streambuf>
#include <string_view>

#include "calc/console/question.h"

namespace calc {

/// Reads at most `size` bytes of `descriptor` as the platform reads it, going on after a signal
/// and waiting for input when the descriptor was left non-blocking: how many were read, 0 at the
/// end of input, below 0 on an error.
long read_descriptor(int descriptor, char* bytes, std::size_t size);

/// Writes all of `bytes` to `descriptor`, going on after a signal, a partial write, or a refusal
/// to wait by a descriptor left non-blocking; false on an error.
bool write_descriptor(int descriptor, std::string_view bytes);

/// Where the input's bytes come from: a descriptor as it is, or a person at a terminal.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  /// Reads at most `size` bytes; how many were read, 0 at the end of input, below 0 on an error.
  virtual long read_some(char* bytes, std::size_t size) = 0;

  /// Tells which question the lines read from now on answer; only a person needs to know.
  virtual void name_question(Question /*question*/) {}
};

/// The bytes of a file descriptor as the platform reads them.
class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor);

  long read_some(char* bytes, std::size_t size) override;

 private:
  int descriptor_;
};

/// Reads a source in blocks. A read error throws std::ios_base::failure, which a stream turns
/// into a bad state, so that no standard library can mistake it for the end.
class InputBuffer final : public std::streambuf {
 public:
  /// Reads the descriptor itself.
  explicit InputBuffer(int descriptor);
  /// Reads `source`, which must outlive the buffer.
  explicit InputBuffer(ByteSource& source);

  /// Tells the source which question the lines read from now on answer.
  void name_question(Question question) { source_.name_question(question); }

 protected:
  int_type underflow() override;

 private:
  DescriptorSource own_source_{-1};
  ByteSource& source_;
  std::array<char, 8192> block_{};
};

/// Tells the source of `in`, when it is an InputBuffer's, which question the lines read from
/// now on answer, so that a person at a terminal recalls earlier answers to it.
void name_question(std::istream& in, Question question);

/// Writes to a file descriptor, holding the text until the stream is flushed, so that a
/// console line written and then flushed leaves in one write.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int descriptor);

  /// Hands each piece of text written on to `written` as well, as the line editor needs to see
  /// what asks the question it reads.
  void copy_written_to(std::function<void(std::string_view)> written) {
    copy_written_to_ = std::move(written);
  }

 protected:
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  int descriptor_;
  std::array<char, 1024> pending_{};
  std::function<void(std::string_view)> copy_written_to_;
};

}  // namespace calc
