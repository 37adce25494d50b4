// The drafts: the history as edited while a line is typed, and the new line after it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "calc/line_editor/edited_line.h"

namespace calc {

/// The answers of the history as they are edited while a line is typed, oldest first, and the
/// new line last. Up and Down move among them, and each keeps its changes, so that nothing
/// typed is lost by walking away and back; the history itself stays as it was entered. One of
/// them is shown, the line being edited.
class Drafts {
 public:
  /// Begins a line: a draft of each of `answers`, oldest first, and an empty new line after
  /// them, shown.
  void start(const std::deque<std::string>& answers);

  /// How many drafts there are: the answers and the new line.
  std::size_t size() const { return lines_.size(); }
  /// How many answers there are before the new line.
  std::size_t answers() const { return lines_.size() - 1; }

  /// The draft `entry`'s text.
  const std::string& text(std::size_t entry) const { return lines_[entry].text(); }

  /// The draft shown, which is edited.
  std::size_t shown() const { return shown_; }
  EditedLine& line() { return lines_[shown_]; }
  const EditedLine& line() const { return lines_[shown_]; }

  /// Shows the draft `entry`, the cursor at `cursor`, or just after it when within a character.
  /// Another draft shown has its mark at its start.
  void show(std::size_t entry, std::size_t cursor);

 private:
  std::vector<EditedLine> lines_{EditedLine{}};
  std::size_t shown_ = 0;
};

}  // namespace calc
