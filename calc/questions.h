// The questions the calculator asks, and the input it asks them of, which keeps the answers
// typed to each question apart.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <span>
#include <streambuf>
#include <string_view>

#include "calc/io/streams.h"

namespace calc {

/// The question that the next line of input answers, so that a person at a terminal recalls
/// earlier answers to the same question.
enum class Question {
  choice,  ///< the menu's: which operation
  number,  ///< an operation's: the first or the second number
};

/// The calculator's input: the stream its numbers are read from, and the one call by which the
/// menu loop and the dialogue say which question they ask. It keeps a history of the answers
/// to each question asked, which the source is given with the question.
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
    if (source_ != nullptr) source_->ask(histories_[question], prompt);
  }

  /// The answers entered to `question`, as its source keeps them.
  History& history(Question question) { return histories_[question]; }

 private:
  ByteSource* source_ = nullptr;
  std::optional<InputBuffer> own_buffer_;
  std::istream stream_;
  // One for each question asked: as many as there are questions, with no count kept by hand.
  std::map<Question, History> histories_;
};

}  // namespace calc
