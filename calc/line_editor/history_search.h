// Reverse incremental search through the history (Ctrl-R).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

/// Bash's reverse incremental search (Ctrl-R) through lines, the newest last: each character
/// typed narrows it, found from the current match back towards the oldest line.
class HistorySearch {
 public:
  /// Begins a search at byte `at` of line `entry`, the line being typed.
  void start(std::size_t entry, std::size_t at);

  /// Adds a character to the text searched for, and finds it from the current match back.
  void extend(std::string_view character, const std::vector<std::string>& lines);

  /// Takes the last character off the text searched for, and finds it anew from the start.
  void shorten(const std::vector<std::string>& lines);

  /// Finds the next older match, passing over lines that are the same as the match shown; on an
  /// empty text, the text of the search before.
  void find_older(const std::vector<std::string>& lines);

  /// The line of the match, or the line the search began at while there is none.
  std::size_t entry() const { return entry_; }
  /// Where the match starts in its line.
  std::size_t at() const { return at_; }

  /// What the row shows before the line: the search and the text searched for.
  std::string prompt() const;

 private:
  // Finds the text at or before byte `before` of line `entry`, else in an older line that is not
  // the same as the match shown; keeps the match found so far, and notes the failure, when there
  // is none.
  void find(const std::vector<std::string>& lines, std::size_t entry, std::size_t before);

  std::string text_;
  std::string last_text_;  // the text of the search before
  std::size_t start_entry_ = 0;
  std::size_t start_at_ = 0;
  std::size_t entry_ = 0;
  std::size_t at_ = 0;
  bool failed_ = false;
  bool found_ = false;  // entry_ and at_ are a match, not where the search began
};

}  // namespace calc
