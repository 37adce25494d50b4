// Incremental search through the history, backward (Ctrl-R) and forward (Ctrl-S).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "calc/line_editor/drafts.h"

namespace calc {

/// Bash's incremental search through lines, the newest last: each character typed narrows it,
/// found from the current match back towards the oldest line (Ctrl-R) or on towards the newest
/// (Ctrl-S).
class HistorySearch {
 public:
  /// Begins a search at byte `at` of line `entry`, the line being typed, back or forward.
  void start(std::size_t entry, std::size_t at, bool forward = false);

  /// Adds a character to the text searched for, and finds it from the current match on.
  void extend(std::string_view character, const Drafts& lines);

  /// Takes the last character off the text searched for, and finds it anew from the start.
  void shorten(const Drafts& lines);

  /// Ctrl-R (`forward` false) or Ctrl-S: the same way as the search goes, finds the next match,
  /// passing over lines that are the same as the match shown; on an empty text, the text of the
  /// search before. The other way, turns the search round, its match kept.
  void find_again(bool forward, const Drafts& lines);

  /// The line of the match, or the line the search began at while there is none.
  std::size_t entry() const { return entry_; }
  /// Where the match starts in its line.
  std::size_t at() const { return at_; }

  /// What the row shows before the line: the search and the text searched for.
  std::string prompt() const;

 private:
  // Searches as readline does, from where the scan stands: along the line it scans, then line
  // by line beyond it, passing over the lines the same as the match shown and those shorter
  // than the text. A match becomes the line shown; without one, the match shown stays.
  void search(const Drafts& lines);
  bool matches_at(const std::string& line, std::ptrdiff_t at) const;

  std::string text_;
  std::string last_text_;  // the text of the search before
  bool forward_ = false;
  std::size_t start_entry_ = 0;
  std::size_t start_at_ = 0;
  std::size_t entry_ = 0;  // the match shown
  std::size_t at_ = 0;
  // Where the scan stands: the line it has reached, the line whose text it scans and the place
  // in it. After a failure readline puts the line reached back at the match shown, but scans
  // on in the last line it came to, from where it stopped, and so does this.
  std::size_t reached_ = 0;
  std::size_t scanned_ = 0;
  std::ptrdiff_t scan_at_ = 0;
  bool failed_ = false;
  bool found_ = false;  // entry_ and at_ are a match, not where the search began
};

}  // namespace calc
