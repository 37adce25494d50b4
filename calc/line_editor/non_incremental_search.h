// The history searched for a text typed in full: Alt-P and Alt-N.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/line_editor/drafts.h"

namespace calc {

/// Where a text sought was found: in the draft `entry`, at byte `at`.
struct TextFound {
  std::size_t entry;
  std::size_t at;
};

/// Readline's non-incremental-reverse-search-history (Alt-P) and -forward (Alt-N): the text
/// sought is typed after a colon, then sought in full, back from the draft shown, the newest
/// match first, or forward, the oldest first. An empty text seeks the last text sought again,
/// on from the answer it found. It knows nothing of the line: the editor puts in the answer
/// found.
class NonIncrementalSearch {
 public:
  /// Begins reading a text to seek back, or forward when `forward`.
  void start(bool forward);

  /// The text typed so far.
  const std::string& text() const { return text_; }

  /// Adds a character typed to the text.
  void add(std::string_view character) { text_ += character; }
  /// Takes the last character off the text; returns false when there was none.
  bool rub_out();
  /// Takes off the text's last word, as Ctrl-W does.
  void rub_out_word();
  void clear() { text_.clear(); }

  /// Whether there is a text to seek: the one typed, or else the last one sought.
  bool can_seek() const { return !text_.empty() || !last_text_.empty(); }

  /// Seeks the text in the drafts, on from `drafts.shown()` for a text typed, else on from the
  /// answer the last text found; only when `can_seek()`.
  std::optional<TextFound> seek(const Drafts& drafts);

 private:
  std::string text_;
  bool forward_ = false;
  std::string last_text_;
  std::size_t last_entry_ = 0;  // the answer the last text found, or where it was sought from
};

}  // namespace calc
