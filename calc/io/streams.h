// The standard streams: how the program reads and writes a descriptor, the stream buffers over
// them, the calculator's own input type and the console line.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string_view>

namespace calc {

/// The question that the next line of input answers, so that a person at a terminal recalls
/// earlier answers to the same question.
enum class Question {
  choice,  ///< the menu's: which operation
  number,  ///< an operation's: the first or the second number
};

/// How many questions there are.
inline constexpr std::size_t question_count = 2;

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

  /// Tells which question the lines read from now on answer, and the prompt's lines that asked
  /// it, each without its line break. Only a person needs to know: the line editor recalls
  /// earlier answers to the question and draws the prompt again on Ctrl-L.
  virtual void ask(Question /*question*/, std::span<const std::string_view> /*prompt*/) {}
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

/// The calculator's input: the stream its numbers are read from, and the one call by which the
/// menu loop and the dialogue say which question they ask.
class Input {
 public:
  /// Reads `source` through a buffer of the program's own; `source` hears each question.
  explicit Input(ByteSource& source)
      : source_(&source), own_buffer_(std::in_place, source), stream_(&*own_buffer_) {}
  /// Reads what `buffer` holds, text in memory for one; no one hears the questions.
  explicit Input(std::streambuf& buffer) : stream_(&buffer) {}

  /// The stream the reads take their characters from.
  std::istream& stream() { return stream_; }

  /// Says that the lines read from now on answer `question`, asked by the `prompt` lines just
  /// written. Through a pipe it does nothing.
  void ask(Question question, std::span<const std::string_view> prompt) {
    if (source_ != nullptr) source_->ask(question, prompt);
  }

 private:
  ByteSource* source_ = nullptr;
  std::optional<InputBuffer> own_buffer_;
  std::istream stream_;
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
