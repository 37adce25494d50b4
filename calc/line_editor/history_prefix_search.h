// The history searched by the text before the cursor: Page Up and Page Down.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/line_editor/drafts.h"

namespace calc {

/// Readline's history-search-backward and -forward: a run of them seeks the answers that start
/// with the text that stood before the cursor when the first of the run was pressed, each on
/// from the answer the last one found, passing over an answer the same as the last found.
class HistoryPrefixSearch {
 public:
  /// Begins a run: `sought`, the text before the cursor, from the draft `entry`.
  void start(std::string_view sought, std::size_t entry);

  /// The text the run seeks.
  const std::string& sought() const { return sought_; }

  /// Finds `count` answers on, older ones, or newer ones when `count` is negative, and where
  /// there are fewer, the last; returns the draft found last, or none when none was.
  std::optional<std::size_t> find(const Drafts& drafts, int count);

 private:
  std::string sought_;
  std::size_t found_entry_ = 0;  // where the next search goes on from
  std::string found_;            // the answer found last, which is not found again
};

}  // namespace calc
