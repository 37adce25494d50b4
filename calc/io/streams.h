// The standard streams: how the program reads and writes a descriptor, the stream buffers over
// them and the console line.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

namespace calc {

/// The lines a person entered in answer to one question, oldest first, which the line editor
/// recalls when the question is asked again. Whoever asks the question keeps it; the editor adds
/// each line entered.
using History = std::deque<std::string>;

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

  /// Tells that the lines read from now on answer a question, whose earlier answers are
  /// `history`, and the prompt's lines that asked it, each without its line break. Only a person
  /// needs to know: the line editor recalls the earlier answers, adds each line entered to
  /// `history`, and draws the prompt again on Ctrl-L. `history` outlives the reads.
  virtual void ask(History& /*history*/, std::span<const std::string_view> /*prompt*/) {}
};

/// The bytes of a file descriptor as the platform reads them.
class DescriptorSource final : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor);

  long read_some(char* bytes, std::size_t size) override;

 private:
  int descriptor_;
};

/// Reads a source in blocks. A read error throws std::ios_base::failure: a stream buffer has no
/// other way to tell an error from the end of input, and a stream turns the exception into its
/// bad state. The calculator's reads catch it in `InputCursor::peek`.
class InputBuffer final : public std::streambuf {
 public:
  /// Reads `source`, which must outlive the buffer.
  explicit InputBuffer(ByteSource& source) : source_(source) {}

 protected:
  int_type underflow() override;

 private:
  ByteSource& source_;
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

/// Ends a console line with text and a line break, and flushes it; false once the output
/// has failed, a failure of what was written on the line before it included.
bool write_line(std::ostream& out, std::string_view text = {});

/// Writes `count` blank console lines; false once the output has failed.
bool write_blank_lines(std::ostream& out, int count);

}  // namespace calc
