#pragma once

#include <cstddef>

namespace calc {

/// The question that the next line of input answers, as the session names it to the input
/// source, so that a person at a terminal recalls earlier answers to the same question.
enum class Question {
  choice,  ///< the menu's: which operation
  number,  ///< an operation's: the first or the second number
};

/// How many questions there are.
inline constexpr std::size_t question_count = 2;

}  // namespace calc
