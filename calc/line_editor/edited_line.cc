// The line being edited: changes made and undone, the cursor and the mark kept within the text.
#include "calc/line_editor/edited_line.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "calc/line_editor/letter_case.h"
#include "calc/line_editor/text_columns.h"

namespace calc {

std::size_t on_character(std::string_view text, std::size_t at) {
  const std::size_t start = code_point_start(text, at);
  return start == at ? at : next_character(text, start);
}

void EditedLine::change(std::size_t from, std::size_t to, std::string_view inserted,
                        std::size_t cursor, bool typing_on) {
  if (typing_on && from == to && !edits_.empty() && edits_.back().removed.empty() &&
      edits_.back().at + edits_.back().inserted.size() == from) {
    edits_.back().inserted += inserted;
  } else {
    edits_.push_back(Edit{from, text_.substr(from, to - from), std::string(inserted), cursor_});
    edit_bytes_ += to - from;
  }
  edit_bytes_ += inserted.size();
  while (edit_bytes_ > max_undo_bytes) {
    edit_bytes_ -= edits_.front().removed.size() + edits_.front().inserted.size();
    edits_.pop_front();
  }
  mark_ = std::min(mark_, text_.size() - (to - from));
  text_.replace(from, to - from, inserted);
  cursor_ = on_character(text_, cursor);
}

void EditedLine::type(std::string_view character, int count, bool overwriting, bool typing_on) {
  if (count <= 0) return;
  const std::string& text = text_;
  const auto times = static_cast<std::size_t>(count);
  const std::size_t end = overwriting ? characters_from(text, cursor_, count) : cursor_;
  if (character.empty() || times > max_bytes / character.size() ||
      text.size() - (end - cursor_) + times * character.size() > max_bytes) {
    return;
  }
  std::string typed;
  for (std::size_t copy = 0; copy < times; ++copy) typed += character;
  change(cursor_, end, typed, cursor_ + typed.size(), typing_on);
}

void EditedLine::undo() {
  if (edits_.empty()) return;
  const Edit edit = std::move(edits_.back());
  edits_.pop_back();
  edit_bytes_ -= edit.removed.size() + edit.inserted.size();
  mark_ = std::min(mark_, text_.size() - edit.inserted.size());
  text_.replace(edit.at, edit.inserted.size(), edit.removed);
  cursor_ = on_character(text_, edit.cursor);
}

void EditedLine::revert(const std::string& original) {
  while (!edits_.empty()) undo();
  if (text_ != original) {
    text_ = original;
    cursor_ = on_character(text_, std::min(cursor_, text_.size()));
    mark_ = std::min(mark_, text_.size());
  }
}

void EditedLine::set(std::string text, std::size_t cursor) {
  text_ = std::move(text);
  edits_.clear();
  edit_bytes_ = 0;
  cursor_ = cursor;
}

// Swaps the character before the cursor with the one under it and moves on; at the end of the
// line, the two before it. With a count, as readline does it, the character before the cursor
// is carried on over that many characters, as far as the line's end; a negative count leaves
// it in place.
void EditedLine::transpose_characters(int count) {
  const std::string& text = text_;
  if (count == 0 || cursor_ == 0) return;
  std::size_t middle = cursor_;
  if (middle == text.size()) {
    middle = previous_character(text, middle);
    count = 1;
  }
  const std::size_t start = previous_character(text, middle);
  if (start == middle) return;
  const std::size_t end = count > 0 ? characters_from(text, middle, count) : middle;
  if (end == middle) {
    cursor_ = middle;
    return;
  }
  const std::string carried =
      text.substr(middle, end - middle) + text.substr(start, middle - start);
  // Readline takes out only the character before and puts it back after the others, so the
  // mark is kept off the end of a line one character shorter.
  const std::size_t mark = std::min(mark_, text.size() - (middle - start));
  change(start, end, carried, end, false);
  mark_ = mark;
}

// Swaps the word before the cursor, or the one it is in, with the word after it, and puts the
// cursor after both, as readline finds them: on `count` words to the end of one, back to its
// start, back `count` words to the start of the other, and on to its end. At the line's end the
// second word runs to the end, its spaces after it with it, as in readline.
void EditedLine::transpose_words(int count) {
  const std::string& text = text_;
  if (count == 0) return;
  const std::size_t second_end = words_from(text, cursor_, count);
  const std::size_t second_start = words_from(text, second_end, -1);
  const std::size_t first_start = words_from(text, second_start, -count);
  const std::size_t first_end = words_from(text, first_start, 1);
  if (first_start == second_start || second_start < first_end) return;
  const std::string swapped = text.substr(second_start, second_end - second_start) +
                              text.substr(first_end, second_start - first_end) +
                              text.substr(first_start, first_end - first_start);
  // Readline takes out the second word, puts in the first, and then the same at the first
  // word, so the mark is kept only off the end of a line shorter by the second word.
  const std::size_t mark = std::min(mark_, text.size() - (second_end - second_start));
  change(first_start, second_end, swapped, second_end, false);
  mark_ = mark;
}

// Changes the case of the letters from the cursor to the end of the word after it, or of the
// one it is in, and puts the cursor there. A character's first code point changes, and the
// marks that combine with it stay. Capitalized, a word's first letter or digit is a capital and
// the rest small, a word starting anew after each character that is neither, as in readline.
// A letter's other case may take more bytes (ɐ's capital Ɐ takes three): a change that would
// make the line longer than it may be is not made.
//
// With a count, the case changes over that many words, as readline's forward-word goes; a
// negative count changes the words before the cursor, and the cursor stays.
void EditedLine::change_case(CaseChange kind, int count) {
  const std::string& text = text_;
  const std::size_t moved = words_from(text, cursor_, count);
  const std::size_t start = std::min(cursor_, moved);
  const std::size_t end = std::max(cursor_, moved);
  if (end == start) return;
  std::string changed;
  bool in_word = false;
  for (std::size_t at = start; at < end;) {
    const std::size_t next = next_character(text, at);
    const Utf8Character first = decode_utf8(text, at);
    if (first.length == 0 || !is_letter_or_digit(first.code_point)) {
      in_word = false;
      changed.append(text, at, next - at);
      at = next;
      continue;
    }
    const bool capital =
        kind == CaseChange::capitals || (kind == CaseChange::capitalized && !in_word);
    in_word = true;
    append_utf8(capital ? capital_letter(first.code_point) : small_letter(first.code_point),
                changed);
    changed.append(text, at + first.length, next - at - first.length);
    at = next;
  }
  if (text.size() - (end - start) + changed.size() > max_bytes) return;
  // Readline changes the letters in place: the mark stays, within the line.
  const std::size_t mark = mark_;
  change(start, end, changed, start + changed.size(), false);
  mark_ = std::min(mark, text_.size());
}

// Deletes the spaces on both sides of the cursor.
void EditedLine::delete_spaces_around_cursor() {
  std::size_t start = cursor_;
  std::size_t end = cursor_;
  while (start > 0 && text_[start - 1] == ' ') --start;
  while (end < text_.size() && text_[end] == ' ') ++end;
  if (start != end) change(start, end, {}, start, false);
}

// Moves the cursor onto the `count`th place of `character` after it, or before it when `count`
// is negative; where there are fewer, onto the last found, as readline moves on each one it
// finds. Code point by code point, as readline compares.
void EditedLine::move_to_character(std::string_view character, int count) {
  const std::string& text = text_;
  const auto found_at = [&](std::size_t at) {
    return text.compare(at, character.size(), character) == 0;
  };
  const auto next_place = [&](std::size_t from) -> std::optional<std::size_t> {
    if (count < 0) {
      for (std::size_t at = from; at > 0;) {
        at = code_point_start(text, at - 1);
        if (found_at(at)) return at;
      }
      return std::nullopt;
    }
    if (from >= text.size()) return std::nullopt;
    for (std::size_t at = next_code_point(text, from); at < text.size();
         at = next_code_point(text, at)) {
      if (found_at(at)) return at;
    }
    return std::nullopt;
  };
  for (int places = std::abs(count); places > 0; --places) {
    const std::optional<std::size_t> place = next_place(cursor_);
    if (!place) return;
    cursor_ = *place;
  }
}

}  // namespace calc
