// The line editor: what each key does to the line, its history, kills, undo and the screen.
#include "calc/line_editor/line_editor.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/line_editor/letter_case.h"
#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// The deletes that Ctrl-Y puts back; a run of them makes one piece, as in bash.
bool is_kill(KeyAction action) {
  switch (action) {
    case KeyAction::kill_line:
    case KeyAction::unix_line_discard:
    case KeyAction::unix_word_rubout:
    case KeyAction::backward_kill_word:
    case KeyAction::kill_word:
    case KeyAction::backward_kill_line:
    case KeyAction::kill_whole_line:
      return true;
    default:
      return false;
  }
}

// Backspace and Delete, which with a count typed are kills, as in readline.
bool deletes_characters(KeyAction action) {
  return action == KeyAction::backward_delete_char || action == KeyAction::delete_char ||
         action == KeyAction::delete_char_or_eof;
}

// Where the word before `at` starts as Ctrl-W finds it: back over spaces, then to a space.
std::size_t spaced_word_start_before(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  while (at > 0 && text[at - 1] != ' ') --at;
  return at;
}

// The place `count` characters on from `at`, or back when `count` is negative, within the line.
std::size_t characters_from(std::string_view text, std::size_t at, int count) {
  for (; count > 0 && at < text.size(); --count) at = next_character(text, at);
  for (; count < 0 && at > 0; ++count) at = previous_character(text, at);
  return at;
}

// The place `count` words on from `at`, to the end of each, or back to the start of each when
// `count` is negative, as readline's forward-word and backward-word move.
std::size_t words_from(std::string_view text, std::size_t at, int count) {
  for (; count > 0 && at < text.size(); --count) at = word_end_after(text, at);
  for (; count < 0 && at > 0; ++count) at = word_start_before(text, at);
  return at;
}

// A place for the cursor at `at` or just after it, never within a character: bytes typed one
// at a time, each no character, may join into one with bytes beside them.
std::size_t on_character(std::string_view text, std::size_t at) {
  const std::size_t start = code_point_start(text, at);
  return start == at ? at : next_character(text, start);
}

// Where the code point after the one at `at` starts; a byte that begins none is one.
std::size_t next_code_point(std::string_view text, std::size_t at) {
  return at + std::max<std::size_t>(decode_utf8(text, at).length, 1);
}

// `text` as the row shows it, as readline draws a line: as written to the screen (see
// `screen_text`), with each C0 control and DEL as a caret and a character, ^A for Ctrl-A and ^?
// for DEL, and a tab as the spaces to the next multiple of eight columns. `cursor`, a place in
// `text`, becomes the same place in what is shown.
std::string shown_line(std::string_view text, std::size_t& cursor) {
  const std::string written = screen_text(text);
  std::string shown;
  std::size_t shown_cursor = 0;
  int column = 0;
  for (std::size_t at = 0; at < written.size();) {
    if (at <= cursor) shown_cursor = shown.size();
    const auto byte = static_cast<unsigned char>(written[at]);
    if (byte == '\t') {
      const int spaces = 8 - column % 8;
      shown.append(static_cast<std::size_t>(spaces), ' ');
      column += spaces;
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40U);
      column += 2;
      ++at;
    } else {
      const Utf8Character character = decode_utf8(written, at);
      const std::size_t next = next_code_point(written, at);
      shown.append(written, at, next - at);
      column += character.length == 0 ? 1 : code_point_columns(character.code_point);
      at = next;
    }
  }
  if (cursor >= written.size()) shown_cursor = shown.size();
  cursor = shown_cursor;
  return shown;
}

}  // namespace

bool terminal_can_edit(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

void LineEditor::ask(History& history, std::string_view prompt) {
  history_ = &history;
  prompt_ = prompt;
}

void LineEditor::start_line(int width) {
  const History& lines = history();
  drafts_.assign(lines.begin(), lines.end());
  drafts_.emplace_back();
  edits_.assign(drafts_.size(), Edits{});
  shown_ = drafts_.size() - 1;
  cursor_ = 0;
  state_ = LineState::editing;
  action_ = previous_action_ = KeyAction::accept_line;
  killing_ = false;
  mark_ = 0;
  argument_ = Argument{};
  quoting_run_ = false;
  overwriting_ = false;
  searching_ = false;
  reading_search_text_ = false;
  colon_left_ = false;
  row_.start(width);
}

LineState LineEditor::take(char byte) {
  if (state_ != LineState::editing) return state_;
  keys_.take(byte);
  return act_on_keys();
}

LineState LineEditor::take(const KeyPress& key) {
  if (state_ != LineState::editing) return state_;
  keys_.take(key);
  return act_on_keys();
}

LineState LineEditor::pause() {
  if (state_ != LineState::editing) return state_;
  keys_.pause();
  return act_on_keys();
}

void LineEditor::discard(char byte) {
  keys_.take(byte);
  while (keys_.next_key()) {
  }
}

LineState LineEditor::act_on_keys() {
  while (state_ == LineState::editing) {
    std::optional<Key> key = keys_.next_key();
    if (!key) break;
    // Alt and a digit ends a search, as any Alt key does, and begins a count.
    if (searching_ && key->action == KeyAction::digit_argument) {
      end_search(search_.entry(), search_.at());
    }
    // A count's keys leave what the key before them did for the key after them: readline
    // reads them inside one command, which then acts on the key after them.
    if (!reading_search_text_ && !searching_ && take_argument(*key)) continue;
    action_ = key->action;
    // Readline's abort, which a key bound to nothing runs too, leaves a run of kills going.
    const bool aborts = action_ == KeyAction::abort || action_ == KeyAction::unbound;
    if (!is_kill(action_) && !aborts && !(argument_.given && deletes_characters(action_))) {
      killing_ = false;
    }
    after_yank_ = std::exchange(yanked_, false);
    if (reading_search_text_) {
      act_on_search_text(*key);
    } else if (searching_) {
      act_in_search(*key);
    } else {
      act(*key);
    }
    previous_action_ = action_;
    // The count is spent, unless the key acts on the key after it.
    if (argument_.typed && !reads_next_key(action_)) argument_ = Argument{};
  }
  return state_;
}

// Takes a key while a count is typed, or the key that begins one; returns whether the key was
// part of the count. A key that ends the count may come back changed: Alt-- after digits is a
// minus typed with the count, as readline reads it.
bool LineEditor::take_argument(Key& key) {
  if (!argument_.reading) {
    if (key.action != KeyAction::digit_argument) return false;
    argument_.reading = true;
    argument_.typed = true;
    row_.show_another_text();
    return take_argument_character(key);
  }
  // The Escape of an Alt key to come, such as Alt-3 typed as Escape then 3: readline shows the
  // line without the count then, and keeps the count for that key.
  if (key.action == KeyAction::prefix_meta) {
    end_argument(key);
    return true;
  }
  if (key.action == KeyAction::self_insert && key.character.size() == 1) {
    return take_argument_character(key);
  }
  return end_argument(key);
}

// A digit or a minus of a count, typed or with Alt: a digit goes on with the count, and a minus
// before any digit makes it negative. Any other character, or a minus after digits, ends the
// count and is typed with it.
bool LineEditor::take_argument_character(Key& key) {
  const char character = key.character[0];
  if (character >= '0' && character <= '9') {
    const int digit = character - '0';
    argument_.value = argument_.given ? argument_.value * 10 + digit : digit;
    argument_.given = true;
    if (argument_.value > max_count) {
      // Given up, as readline gives up a count beyond a million: a command that did nothing,
      // which ends a run of kills.
      argument_ = Argument{};
      row_.show_another_text();
      killing_ = false;
    }
    return true;
  }
  if (character == '-' && !argument_.given) {
    argument_.value = 1;
    argument_.sign = -1;
    argument_.minus_alone = true;
    return true;
  }
  key = Key{KeyAction::self_insert, std::string(1, character), false};
  return end_argument(key);
}

// A key that is no digit ends the count's typing, and acts with the count, unless it is Alt and
// a digit again, which goes on with it.
bool LineEditor::end_argument(Key& key) {
  // A minus alone counts as -1, and readline then takes it as typed: Alt-- Alt-5 is -15.
  if (argument_.minus_alone && argument_.value == 1 && !argument_.given) argument_.given = true;
  argument_.reading = false;
  row_.show_another_text();
  if (key.action != KeyAction::digit_argument) return false;
  argument_.reading = true;
  argument_.minus_alone = false;
  return take_argument_character(key);
}

void LineEditor::act(const Key& key) {
  const std::string& text = line();
  switch (key.action) {
    case KeyAction::self_insert:
      // The key after quoted-insert or a character search comes as a character as typed.
      if (previous_action_ == KeyAction::quoted_insert) {
        quote(key.character);
      } else if (previous_action_ == KeyAction::character_search) {
        search_character(key.character, count());
      } else if (previous_action_ == KeyAction::character_search_backward) {
        search_character(key.character, -count());
      } else {
        type(key.character, count(), overwriting_);
      }
      return;
    case KeyAction::accept_line:
      end_line();
      return;
    case KeyAction::backward_char:
      cursor_ = characters_from(text, cursor_, -count());
      return;
    case KeyAction::forward_char:
      cursor_ = characters_from(text, cursor_, count());
      return;
    case KeyAction::beginning_of_line:
      cursor_ = 0;
      return;
    case KeyAction::end_of_line:
      cursor_ = text.size();
      return;
    case KeyAction::backward_word:
      cursor_ = words_from(text, cursor_, -count());
      return;
    case KeyAction::forward_word:
      cursor_ = words_from(text, cursor_, count());
      return;
    case KeyAction::previous_history:
      walk_history(count());
      return;
    case KeyAction::next_history:
      walk_history(-count());
      return;
    case KeyAction::backward_delete_char:
      if (count() < 0) {
        delete_characters(-count());
      } else if (overwriting_) {
        rub_out_overwriting(count());
      } else {
        rub_out(count());
      }
      return;
    case KeyAction::delete_char_or_eof:
      // After a count Ctrl-D only deletes: readline takes it as the end of the input only as a
      // key of its own.
      if (text.empty() && !argument_.typed) {
        state_ = LineState::input_ended;
        return;
      }
      [[fallthrough]];
    case KeyAction::delete_char:
      if (count() < 0) {
        rub_out(-count());
      } else {
        delete_characters(count());
      }
      return;
    // A negative count turns a kill to the line's end into one to its start, and back. A kill
    // to the end marks where the cursor stands even when it finds nothing, as readline's does.
    case KeyAction::kill_line:
    case KeyAction::backward_kill_line:
      if ((key.action == KeyAction::kill_line) != (count() < 0)) {
        kill(cursor_, text.size());
        mark_ = cursor_;
      } else {
        kill(0, cursor_);
      }
      return;
    case KeyAction::unix_line_discard:
      kill(0, cursor_);
      return;
    case KeyAction::unix_word_rubout: {
      std::size_t start = cursor_;
      for (int words = std::max(count(), 1); words > 0 && start > 0; --words) {
        start = spaced_word_start_before(text, start);
      }
      kill(start, cursor_);
      return;
    }
    case KeyAction::backward_kill_word:
    case KeyAction::kill_word: {
      const int words = key.action == KeyAction::kill_word ? count() : -count();
      const std::size_t end = words_from(text, cursor_, words);
      kill(std::min(cursor_, end), std::max(cursor_, end));
      mark_ = cursor_;  // as readline sets it, even when nothing was killed
      return;
    }
    case KeyAction::yank:
      yank();
      return;
    case KeyAction::undo:
      for (int changes = count(); changes > 0 && !edits_[shown_].list.empty(); --changes) undo();
      return;
    case KeyAction::transpose_chars:
      transpose(count());
      return;
    case KeyAction::reverse_search_history:
    case KeyAction::forward_search_history:
      searching_ = true;
      colon_left_ = false;
      entry_before_search_ = shown_;
      cursor_before_search_ = cursor_;
      // A negative count searches the other way.
      search_.start(shown_, cursor_,
                    (key.action == KeyAction::forward_search_history) != (count() < 0));
      row_.show_another_text();
      return;
    case KeyAction::clear_screen:
      // With a count, readline draws the line again and leaves the screen.
      if (argument_.given) {
        row_.redraw(row_.width());
      } else {
        clear_screen(false);
      }
      return;
    case KeyAction::clear_display:
      clear_screen(true);  // whatever the count, as readline's clear-display
      return;
    case KeyAction::transpose_words:
      transpose_words(count());
      return;
    case KeyAction::upcase_word:
    case KeyAction::downcase_word:
    case KeyAction::capitalize_word:
      change_case(key.action, count());
      return;
    case KeyAction::delete_horizontal_space:
      delete_horizontal_space();
      return;
    case KeyAction::kill_whole_line:
      // Readline moves the cursor to the start first, so the line goes after what a run of
      // kills took; the mark and the cursor end at the start.
      kill(0, text.size(), false);
      return;
    case KeyAction::yank_pop:
      yank_pop();
      return;
    case KeyAction::set_mark:
      // With a count, the mark goes to that place in the line, where there is one.
      if (!argument_.given) {
        mark_ = cursor_;
      } else if (count() >= 0 && static_cast<std::size_t>(count()) <= text.size()) {
        mark_ = static_cast<std::size_t>(count());
      }
      return;
    case KeyAction::exchange_point_and_mark: {
      // The mark stays at its place in bytes as text before it goes, so it may now be within a
      // character: the cursor goes to the end of that character.
      const std::size_t mark = mark_;
      mark_ = cursor_;
      cursor_ = on_character(text, std::min(mark, text.size()));
      return;
    }
    case KeyAction::revert_line:
      revert();
      return;
    case KeyAction::overwrite_mode:
      // With a count, a positive one overwrites and any other inserts.
      overwriting_ = argument_.given ? count() > 0 : !overwriting_;
      return;
    case KeyAction::abort:
    case KeyAction::unbound:
    case KeyAction::prefix_meta:
    case KeyAction::digit_argument:    // taken before any key acts
    case KeyAction::character_search:  // these act on the key after them
    case KeyAction::character_search_backward:
    case KeyAction::quoted_insert:
      return;
    case KeyAction::beginning_of_history:
      if (shown_ > 0) show_line(0, drafts_[0].size());
      return;
    case KeyAction::end_of_history:
      if (shown_ + 1 < drafts_.size()) show_line(drafts_.size() - 1, drafts_.back().size());
      return;
    case KeyAction::history_search_backward:
      search_history_by_start(count());
      return;
    case KeyAction::history_search_forward:
      search_history_by_start(-count());
      return;
    case KeyAction::yank_last_arg:
      yank_history_word(true);
      return;
    case KeyAction::yank_nth_arg:
      yank_history_word(false);
      return;
    case KeyAction::non_incremental_reverse_search_history:
    case KeyAction::non_incremental_forward_search_history:
      reading_search_text_ = true;
      seeking_forward_ = key.action == KeyAction::non_incremental_forward_search_history;
      search_text_.clear();
      entry_before_search_ = shown_;
      cursor_before_search_ = cursor_;
      row_.show_another_text();
      return;
  }
}

void LineEditor::act_in_search(const Key& key) {
  switch (key.action) {
    case KeyAction::self_insert:
      search_.extend(key.character, drafts_);
      return;
    case KeyAction::reverse_search_history:
    case KeyAction::forward_search_history:
      search_.find_again(key.action == KeyAction::forward_search_history, drafts_);
      return;
    case KeyAction::backward_delete_char:
      search_.shorten(drafts_);
      return;
    case KeyAction::abort:
      // Alt-Ctrl-G: its Escape ends the search, as readline's search takes Escape, and then
      // aborts nothing.
      if (key.with_alt) {
        end_search(search_.entry(), search_.at());
        return;
      }
      end_search(entry_before_search_, cursor_before_search_);
      return;
    case KeyAction::clear_screen:
    case KeyAction::clear_display:
      clear_screen(key.action == KeyAction::clear_display);
      return;
    case KeyAction::unbound:
      return;
    case KeyAction::prefix_meta:
      // Escape ends the search, and the key after it is no Alt key.
      keys_.end_escape();
      end_search(search_.entry(), search_.at());
      return;
    case KeyAction::kill_whole_line:
      // A Windows console's Escape ends it too, as a lone Escape does, and kills nothing.
      end_search(search_.entry(), search_.at());
      return;
    default:
      // Any other key takes the line found to edit, and acts on it: Enter enters it.
      end_search(search_.entry(), search_.at());
      act(key);
      return;
  }
}

void LineEditor::end_search(std::size_t entry, std::size_t cursor) {
  searching_ = false;
  // Another line taken, as from the history, has its mark at its start.
  if (entry != shown_) mark_ = 0;
  show_line(entry, cursor);
}

void LineEditor::show_line(std::size_t entry, std::size_t cursor) {
  // Another line shown, as from the history, has its mark at its start.
  if (entry != shown_) mark_ = 0;
  shown_ = entry;
  cursor_ = on_character(line(), cursor);
  row_.show_another_text();
}

void LineEditor::change(std::size_t from, std::size_t to, std::string_view inserted,
                        std::size_t cursor) {
  std::string& text = drafts_[shown_];
  Edits& edits = edits_[shown_];
  // Characters typed one after another are undone together, as a word typed; a count typed
  // before a character is a key between them.
  const bool typing_on = action_ == KeyAction::self_insert && !argument_.typed &&
                         previous_action_ == KeyAction::self_insert && from == to &&
                         !edits.list.empty() && edits.list.back().removed.empty() &&
                         edits.list.back().at + edits.list.back().inserted.size() == from;
  if (typing_on) {
    edits.list.back().inserted += inserted;
  } else {
    edits.list.push_back(Edit{from, text.substr(from, to - from), std::string(inserted), cursor_});
    edits.bytes += to - from;
  }
  edits.bytes += inserted.size();
  while (edits.bytes > max_undo_bytes) {
    edits.bytes -= edits.list.front().removed.size() + edits.list.front().inserted.size();
    edits.list.pop_front();
  }
  // Readline deletes before it inserts, and the mark never stays beyond the line's end.
  mark_ = std::min(mark_, text.size() - (to - from));
  text.replace(from, to - from, inserted);
  cursor_ = on_character(text, cursor);
}

void LineEditor::insert(std::string_view text) {
  if (text.empty() || line().size() + text.size() > max_line_bytes) return;
  change(cursor_, cursor_, text, cursor_ + text.size());
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  if (from != to) change(from, to, {}, from);
}

void LineEditor::kill(std::size_t from, std::size_t to) {
  kill(from, to, from < cursor_);
}

// Deletes, keeping what went for Ctrl-Y: after another such delete, with what that one took,
// before it when `backward`, else after it. One that finds nothing to delete leaves what Ctrl-Y
// puts back as it was, and a run of them goes on through it.
void LineEditor::kill(std::size_t from, std::size_t to, bool backward) {
  if (from == to) return;
  keep_killed(from, to, backward);
  erase(from, to);
  mark_ = cursor_;  // readline leaves the mark where a kill leaves the cursor
}

// Puts the text from `from` to `to` on the kill ring, for a kill: after another kill, before or
// after what that one took.
void LineEditor::keep_killed(std::size_t from, std::size_t to, bool backward) {
  const std::string piece = line().substr(from, to - from);
  if (!killing_ || kill_ring_.empty()) {
    kill_ring_.emplace_back();
    if (kill_ring_.size() > max_kill_ring_pieces) kill_ring_.pop_front();
  }
  killing_ = true;
  std::string& killed = kill_ring_.back();
  if (backward) {
    killed.insert(0, piece);
  } else {
    killed += piece;
  }
  yank_piece_ = kill_ring_.size() - 1;
}

// Backspace `count` times; with a count typed, a kill, as in readline, which leaves the mark.
void LineEditor::rub_out(int count) {
  const std::size_t from = characters_from(line(), cursor_, -count);
  if (from == cursor_) return;
  if (argument_.given) keep_killed(from, cursor_, true);
  erase(from, cursor_);
}

// Delete `count` times; with a count typed, a kill, as in readline, which leaves the mark.
void LineEditor::delete_characters(int count) {
  const std::size_t to = characters_from(line(), cursor_, count);
  if (to == cursor_) return;
  if (argument_.given) keep_killed(cursor_, to, false);
  erase(cursor_, to);
}

// Puts back the kill ring's piece at the cursor: the newest, or the one Alt-Y last put back,
// as readline's yank puts back the piece its kill ring was last turned to.
void LineEditor::yank() {
  if (kill_ring_.empty()) return;
  const std::string& piece = kill_ring_[yank_piece_];
  if (line().size() + piece.size() > max_line_bytes) return;
  mark_ = cursor_;  // readline marks where the text put back begins
  insert(piece);
  yanked_ = true;
}

// Right after a yank, replaces the piece put back with the one before it in the kill ring, from
// the oldest round to the newest. The text before the cursor must still be that piece, as
// readline checks.
void LineEditor::yank_pop() {
  if (!after_yank_) return;
  const std::string& text = line();
  const std::string& piece = kill_ring_[yank_piece_];
  if (cursor_ < piece.size() || text.compare(cursor_ - piece.size(), piece.size(), piece) != 0) {
    return;
  }
  const std::size_t before = yank_piece_ == 0 ? kill_ring_.size() - 1 : yank_piece_ - 1;
  if (text.size() - piece.size() + kill_ring_[before].size() > max_line_bytes) return;
  // Two changes, as in readline: one undo takes out the piece put back, the next puts back the
  // one it replaced.
  erase(cursor_ - piece.size(), cursor_);
  yank_piece_ = before;
  yank();
}

// Swaps the character before the cursor with the one under it and moves on; at the end of the
// line, the two before it. With a count, as readline does it, the character before the cursor
// is carried on over that many characters, as far as the line's end; a negative count leaves
// it in place.
void LineEditor::transpose(int count) {
  const std::string& text = line();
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
  change(start, end, carried, end);
  mark_ = mark;
}

// Swaps the word before the cursor, or the one it is in, with the word after it, and puts the
// cursor after both, as readline finds them: on `count` words to the end of one, back to its
// start, back `count` words to the start of the other, and on to its end. At the line's end the
// second word runs to the end, its spaces after it with it, as in readline.
void LineEditor::transpose_words(int count) {
  const std::string& text = line();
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
  change(first_start, second_end, swapped, second_end);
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
void LineEditor::change_case(KeyAction action, int count) {
  const std::string& text = line();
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
        action == KeyAction::upcase_word || (action == KeyAction::capitalize_word && !in_word);
    in_word = true;
    append_utf8(capital ? capital_letter(first.code_point) : small_letter(first.code_point),
                changed);
    changed.append(text, at + first.length, next - at - first.length);
    at = next;
  }
  if (text.size() - (end - start) + changed.size() > max_line_bytes) return;
  // Readline changes the letters in place: the mark stays, within the line.
  const std::size_t mark = mark_;
  change(start, end, changed, start + changed.size());
  mark_ = std::min(mark, line().size());
}

// Deletes the spaces on both sides of the cursor.
void LineEditor::delete_horizontal_space() {
  const std::string& text = line();
  std::size_t start = cursor_;
  std::size_t end = cursor_;
  while (start > 0 && text[start - 1] == ' ') --start;
  while (end < text.size() && text[end] == ' ') ++end;
  erase(start, end);
}

void LineEditor::undo() {
  Edits& edits = edits_[shown_];
  if (edits.list.empty()) return;
  const Edit edit = std::move(edits.list.back());
  edits.list.pop_back();
  edits.bytes -= edit.removed.size() + edit.inserted.size();
  mark_ = std::min(mark_, line().size() - edit.inserted.size());
  drafts_[shown_].replace(edit.at, edit.inserted.size(), edit.removed);
  cursor_ = on_character(line(), edit.cursor);
}

// The key after quoted-insert, into the line as typed, `count()` times. A NUL ends readline's
// line, so Ctrl-V Ctrl-Space puts nothing in it. The terminal turns Enter's CR into a line
// feed, as the calculator leaves it for the keys typed after its last line, so the line feed
// quoted is Enter's CR, which readline quotes for Enter; Ctrl-J, the same byte, quotes it too.
// A negative count quotes that many keys, each once, and readline draws the line only after
// the last of them.
void LineEditor::quote(std::string_view character) {
  int times = count();
  quoting_run_ = false;
  if (times < 0) {
    times = 1;
    // A byte that cut a UTF-8 character short was read with it, as a key of its own: the run
    // ends there.
    if (argument_.value > 1 && keys_.read_verbatim()) {
      --argument_.value;
      quoting_run_ = true;
      action_ = KeyAction::quoted_insert;
    }
  }
  if (character == std::string_view("\0", 1)) return;
  type(character == "\n" ? std::string_view("\r") : character, times, false);
}

// A character typed `count` times: inserted, or, when overwriting, in place of as many as there
// are under and after the cursor. A count that would make the line longer than it may be types
// nothing.
void LineEditor::type(std::string_view character, int count, bool overwriting) {
  if (count <= 0) return;
  const std::string& text = line();
  const auto times = static_cast<std::size_t>(count);
  const std::size_t end = overwriting ? characters_from(text, cursor_, count) : cursor_;
  if (character.empty() || times > max_line_bytes / character.size() ||
      text.size() - (end - cursor_) + times * character.size() > max_line_bytes) {
    return;
  }
  std::string typed;
  for (std::size_t copy = 0; copy < times; ++copy) typed += character;
  change(cursor_, end, typed, cursor_ + typed.size());
}

// Backspace when overwriting, as readline does it: the `count` characters before the cursor
// give way to as many spaces as they took columns, the cursor before them; at the end of the
// line, to nothing. As readline counts them, a control character took two columns, a tab those
// to its tab stop, and any other character one; and a count beyond the line's start counts the
// first character again for each step it could not go back. With a count typed, what goes is
// a kill.
void LineEditor::rub_out_overwriting(int count) {
  const std::string& text = line();
  if (cursor_ == 0) return;
  std::size_t from = cursor_;
  std::size_t columns = 0;
  for (int step = 0; step < count; ++step) {
    from = previous_character(text, from);
    const auto byte = static_cast<unsigned char>(text[from]);
    std::size_t width = 1;
    if (byte == '\t') {
      width = (from | 7U) + 1 - from;
    } else if (byte < 0x20 || byte == 0x7F) {
      width = 2;
    }
    if (from == 0) {
      columns += width * static_cast<std::size_t>(count - step);
      break;
    }
    columns += width;
  }
  const std::size_t spaces = cursor_ < text.size() ? columns : 0;
  if (text.size() - (cursor_ - from) + spaces > max_line_bytes) return;
  if (argument_.given) keep_killed(from, cursor_, true);
  change(from, cursor_, std::string(spaces, ' '), from);
}

// Moves the cursor onto the `count`th place of `character` after it, or before it when `count`
// is negative; where there are fewer, onto the last found, as readline moves on each one it
// finds. Code point by code point, as readline compares.
void LineEditor::search_character(std::string_view character, int count) {
  const std::string& text = line();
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

// Undoes every change to the line: a recalled answer is as it was entered, a new line empty.
// The changes kept for undo may not reach back so far: then the line is set as it was.
void LineEditor::revert() {
  while (!edits_[shown_].list.empty()) undo();
  const History& lines = history();
  const std::string original = shown_ < lines.size() ? lines[shown_] : std::string();
  if (line() != original) {
    drafts_[shown_] = original;
    cursor_ = std::min(cursor_, original.size());
    cursor_ = on_character(original, cursor_);
    mark_ = std::min(mark_, original.size());
  }
}

// Clears the screen, and with `scrollback` the rows scrolled off it too, then draws from its
// top what asked the question and the row. Of what was written only text and line breaks are
// drawn again, never a control.
void LineEditor::clear_screen(bool scrollback) {
  // The scrollback first, as readline clears it: a terminal that keeps the rows a clear
  // pushes off would otherwise keep the screen just cleared.
  if (scrollback) screen_ += "\x1b[3J";
  screen_ += "\x1b[H\x1b[2J";
  // screen_text has made each C1 control '?', so only C0 controls and DEL are left to drop.
  for (const char character : screen_text(prompt_)) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte == '\n') {
      screen_ += "\r\n";
    } else if (byte >= 0x20 && byte != 0x7F) {
      screen_ += character;
    }
  }
  row_.redraw(row_.width());
}

void LineEditor::end_line() {
  state_ = LineState::ended;
  const std::string& text = line();
  // The whole line stays on screen, as the terminal's own line mode leaves it.
  std::size_t end = text.size();
  row_.show_whole(shown_line(text, end), screen_);
  History& lines = history();
  if (is_blank(text) || (!lines.empty() && lines.back() == text)) return;
  lines.push_back(text);
  if (lines.size() > max_history_lines) lines.pop_front();
}

// Up `count` times, or Down when `count` is negative. A walk that would go beyond the oldest
// answer, or beyond the line being typed, stops there, as readline's does.
void LineEditor::walk_history(int count) {
  const auto steps = static_cast<std::size_t>(std::abs(count));
  const std::size_t entry = count > 0 ? shown_ - std::min(steps, shown_)
                                      : shown_ + std::min(steps, drafts_.size() - 1 - shown_);
  if (entry != shown_) show_line(entry, drafts_[entry].size());
}

// Finds an older answer (a newer one when `count` is negative) that starts with the text that
// stood before the cursor when the first of a run of these keys was pressed, from the one the
// last of them found, and puts it in the line, the cursor after that text, as readline does.
// An answer the same as the last one found is passed over. A count finds that many, and where
// there are fewer, the last. With no text before the cursor they are Up and Down.
void LineEditor::search_history_by_start(int count) {
  if (count == 0) return;
  const bool again = previous_action_ == KeyAction::history_search_backward ||
                     previous_action_ == KeyAction::history_search_forward;
  if (!again) {
    start_sought_ = line().substr(0, cursor_);
    start_found_entry_ = shown_;
    start_found_.clear();
  }
  if (start_sought_.empty()) {
    walk_history(count);
    return;
  }
  const bool forward = count < 0;
  // The answers entered, without the line being typed after them.
  const std::size_t answers = drafts_.size() - 1;
  bool found = false;
  for (std::size_t entry = start_found_entry_, wanted = static_cast<std::size_t>(std::abs(count));
       wanted > 0;) {
    if (forward ? entry + 1 >= answers : entry == 0) break;
    entry = forward ? entry + 1 : entry - 1;
    if (!drafts_[entry].starts_with(start_sought_)) continue;
    start_found_entry_ = entry;
    if (drafts_[entry] == start_found_) continue;
    start_found_ = drafts_[entry];
    found = true;
    --wanted;
  }
  if (found) {
    put_found_line(drafts_[start_found_entry_], start_sought_.size());
    return;
  }
  // None: the line stays, the cursor after the text sought.
  cursor_ = on_character(line(), start_sought_.size());
}

// Puts an answer found in the line being edited, as readline copies it there: the answer stays
// as it was, and one undo brings back what the line held before. `found` may be the line it
// replaces, which std::string::replace allows.
void LineEditor::put_found_line(std::string_view found, std::size_t cursor) {
  change(0, line().size(), found, cursor);
}

// Puts in, at the cursor, a word of the answer before the one shown: its last (Alt-.), or its
// second (Alt-Ctrl-Y). Words are parted by spaces, as bash's history splits a line, and
// numbered from 0; with a count, Alt-Ctrl-Y and Alt-. put in the word of that number, one
// counted back from the end when negative (-1 the one before the last), as bash's history
// numbers them. Alt-. again takes out the word it put in and puts in the same word of the
// answer before that one; with a negative count, of the one after it. The mark goes where the
// word begins.
void LineEditor::yank_history_word(bool last) {
  if (last && previous_action_ == KeyAction::yank_last_arg) {
    if (word_yanked_) undo();
    if (count() < 0) words_direction_ = -words_direction_;
    if (words_direction_ > 0) {
      ++words_back_;
    } else if (words_back_ > 0) {
      --words_back_;
    }
  } else {
    words_back_ = 0;
    words_direction_ = 1;
    word_number_ = last && !argument_.given ? std::nullopt : std::optional<int>(count());
  }
  word_yanked_ = false;
  if (shown_ < words_back_ + 1) return;
  std::vector<std::string_view> words;
  const std::string_view answer = drafts_[shown_ - words_back_ - 1];
  for (std::size_t at = answer.find_first_not_of(' '); at != std::string_view::npos;
       at = answer.find_first_not_of(' ', at)) {
    const std::size_t end = std::min(answer.find(' ', at), answer.size());
    words.push_back(answer.substr(at, end - at));
    at = end;
  }
  const auto size = static_cast<long>(words.size());
  const long wanted = !word_number_       ? size - 1
                      : *word_number_ < 0 ? size + *word_number_ - 1
                                          : *word_number_;
  if (wanted < 0 || wanted >= size) return;
  const std::size_t before = line().size();
  const std::size_t start = cursor_;
  insert(words[static_cast<std::size_t>(wanted)]);
  word_yanked_ = line().size() != before;
  if (word_yanked_) mark_ = start;
}

// The text that Alt-P and Alt-N seek, typed after a colon: characters, Backspace, Ctrl-W and
// Ctrl-U edit it, Enter seeks it, Ctrl-G, or Backspace with nothing to delete, gives back the
// line as it was. Other keys do nothing there: readline puts their bytes in the text, where
// they would only make it match nothing.
void LineEditor::act_on_search_text(const Key& key) {
  switch (key.action) {
    case KeyAction::self_insert:
      if (search_text_.size() + key.character.size() <= max_line_bytes) {
        search_text_ += key.character;
      }
      return;
    case KeyAction::backward_delete_char:
      if (!search_text_.empty()) {
        search_text_.erase(previous_character(search_text_, search_text_.size()));
        return;
      }
      [[fallthrough]];
    case KeyAction::abort:
      reading_search_text_ = false;
      show_line(entry_before_search_, cursor_before_search_);
      return;
    case KeyAction::unix_word_rubout:
      search_text_.erase(spaced_word_start_before(search_text_, search_text_.size()));
      return;
    case KeyAction::unix_line_discard:
    case KeyAction::kill_whole_line:
      search_text_.clear();
      return;
    case KeyAction::accept_line:
      reading_search_text_ = false;
      seek_search_text();
      return;
    default:
      return;
  }
}

// Seeks the text typed in the answers before the one shown (Alt-P) or after it (Alt-N), as
// readline does: the newest match back, the oldest forward, put in the line with the cursor on
// the text found and the mark after it, as readline marks the region found. An empty text
// seeks the last text again, on from the answer it found.
void LineEditor::seek_search_text() {
  colon_left_ = false;
  if (!search_text_.empty()) {
    last_search_text_ = search_text_;
    last_search_entry_ = shown_;
  } else if (last_search_text_.empty()) {
    // Nothing to seek: readline leaves the line it read the text in, empty, and the colon
    // before it until the line ends.
    drafts_[shown_].clear();
    edits_[shown_] = Edits{};
    cursor_ = 0;
    colon_left_ = true;
    return;
  }
  const std::string& sought = last_search_text_;
  const std::size_t answers = drafts_.size() - 1;
  row_.show_another_text();
  // The answer the last text found may be gone from a shorter history: then nothing is found.
  for (std::size_t entry = last_search_entry_; entry <= answers;) {
    if (seeking_forward_ ? entry + 1 >= answers : entry == 0) break;
    entry = seeking_forward_ ? entry + 1 : entry - 1;
    const std::size_t at =
        seeking_forward_ ? drafts_[entry].find(sought) : drafts_[entry].rfind(sought);
    if (at == std::string::npos) continue;
    last_search_entry_ = entry;
    // Readline puts the answer found in place of the text sought, and what undo had kept of
    // the line goes: one undo gives back the text sought. The answer found may be the one
    // shown, which the text sought takes the place of first.
    const std::string found = drafts_[entry];
    drafts_[shown_] = search_text_;
    edits_[shown_] = Edits{};
    cursor_ = search_text_.size();
    put_found_line(found, at);
    mark_ = std::min(at + sought.size(), line().size());
    return;
  }
  // None: the line as it was, the cursor at its start.
  cursor_ = 0;
}

void LineEditor::redraw(int width) {
  row_.redraw(width);
}

std::string LineEditor::screen_update() {
  // An ended input leaves the row as its empty line.
  if (state_ != LineState::ended && !quoting_run_) {
    if (reading_search_text_) {
      // The text sought may hold a control character put in by Ctrl-V: it is drawn as `^A`.
      std::size_t cursor = 1 + search_text_.size();
      const std::string shown = shown_line(":" + search_text_, cursor);
      row_.show(shown, cursor, screen_);
    } else if (searching_) {
      const std::string prompt = search_.prompt();
      std::size_t cursor = prompt.size() + search_.at();
      const std::string shown = shown_line(prompt + drafts_[search_.entry()], cursor);
      row_.show(shown, cursor, screen_);
    } else if (argument_.reading && !keys_.begun()) {
      // Readline shows a count being typed in place of the prompt, and the line alone again
      // as soon as another key begins, even one that begins with an Escape.
      const std::string prompt = "(arg: " + std::to_string(count()) + ") ";
      std::size_t cursor = cursor_;
      const std::string shown = prompt + shown_line(line(), cursor);
      row_.show(shown, prompt.size() + cursor, screen_);
    } else if (colon_left_) {
      std::size_t cursor = 1 + cursor_;
      const std::string shown = shown_line(":" + line(), cursor);
      row_.show(shown, cursor, screen_);
    } else {
      std::size_t cursor = cursor_;
      const std::string shown = shown_line(line(), cursor);
      row_.show(shown, cursor, screen_);
    }
  }
  return std::exchange(screen_, {});
}

}  // namespace calc
