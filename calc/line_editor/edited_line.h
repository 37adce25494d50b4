// The line being edited: its text, the cursor, the mark and the changes undo takes back.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace calc {

/// A place for the cursor at `at` or just after it, never within a character: bytes typed one
/// at a time, each no character, may join into one with bytes beside them.
std::size_t on_character(std::string_view text, std::size_t at);

/// How Alt-U, Alt-L and Alt-C change the letters of a word.
enum class CaseChange {
  capitals,       ///< every letter a capital
  small_letters,  ///< every letter small
  capitalized,    ///< a word's first letter or digit a capital, the rest small
};

/// A line as it is edited: its text, the cursor and readline's mark (a place that Ctrl-X
/// Ctrl-X swaps with the cursor) as byte offsets, and its changes, newest last, for undo. It
/// knows nothing of keys: the editor says which change goes on typing.
class EditedLine {
 public:
  /// The most bytes a line holds; edits that would make it longer are not made.
  static constexpr std::size_t max_bytes = 4095;
  /// The most bytes of changes kept for undo; the oldest go first.
  static constexpr std::size_t max_undo_bytes = 65536;

  EditedLine() = default;
  /// A line holding `text`, the cursor and the mark at its start, with no changes.
  explicit EditedLine(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  /// The mark; it may stand beyond the text's end after the text was set anew.
  std::size_t mark() const { return mark_; }

  /// Puts the cursor at `at`, a place in the text.
  void move_to(std::size_t at) { cursor_ = at; }
  /// Puts the cursor at `at`, or just after it when within a character.
  void move_onto(std::size_t at) { cursor_ = on_character(text_, at); }
  void set_mark(std::size_t at) { mark_ = at; }

  /// Puts `inserted` in place of the bytes from `from` to `to`, and the cursor at `cursor`, or
  /// just after it when within a character; the mark stays off the line's end, as readline
  /// deletes before it inserts. One change for undo, or, when `typing_on` and it inserts right
  /// where the last change's insertion ended, a part of that change: characters typed one after
  /// another are undone together, as a word typed.
  void change(std::size_t from, std::size_t to, std::string_view inserted, std::size_t cursor,
              bool typing_on);

  /// Types `character` `count` times at the cursor: inserted, or, when `overwriting`, in place
  /// of as many as there are under and after the cursor; one change, going on typing as
  /// `change` says. A count that would make the line longer than `max_bytes` types nothing.
  void type(std::string_view character, int count, bool overwriting, bool typing_on);

  /// Whether a change is kept that undo can take back.
  bool can_undo() const { return !edits_.empty(); }

  /// Takes back the newest change kept, the cursor where it stood before it.
  void undo();

  /// Takes back every change, and then, since the changes kept may not reach back so far, sets
  /// the text to `original` if it is not that yet, the cursor and the mark kept within it.
  void revert(const std::string& original);

  // The edits of readline's functions that change the line in place, each one change for undo.

  /// Ctrl-T: the character before the cursor swapped with the one under it, or carried on over
  /// `count` characters.
  void transpose_characters(int count);
  /// Alt-T: the word before the cursor, or the one it is in, swapped with the `count`th after.
  void transpose_words(int count);
  /// Alt-U, Alt-L, Alt-C: the case of the letters over `count` words from the cursor, back when
  /// negative; not made where it would make the line longer than `max_bytes`.
  void change_case(CaseChange kind, int count);
  /// Alt-\: the spaces on both sides of the cursor deleted.
  void delete_spaces_around_cursor();
  /// Ctrl-] and Alt-Ctrl-]: the cursor onto the `count`th place of `character` after it, or
  /// before it when `count` is negative.
  void move_to_character(std::string_view character, int count);

  /// Sets the text to `text` and the cursor to `cursor`, its changes forgotten: undo cannot
  /// reach before it. The mark stays where it was.
  void set(std::string text, std::size_t cursor);

 private:
  // A change to the line: at `at`, `removed` gave way to `inserted`; `cursor` was where the
  // cursor stood before.
  struct Edit {
    std::size_t at;
    std::string removed;
    std::string inserted;
    std::size_t cursor;
  };

  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t mark_ = 0;
  std::deque<Edit> edits_;      // a deque: the oldest go first, one at a time
  std::size_t edit_bytes_ = 0;  // the bytes the edits hold
};

}  // namespace calc
