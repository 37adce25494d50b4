// The line editor: what each key does to the line, its history, kills, undo and the screen.
#include "calc/line_editor/line_editor.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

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
      return true;
    default:
      return false;
  }
}

// Where the word before `at` starts as Ctrl-W finds it: back over spaces, then to a space.
std::size_t spaced_word_start_before(std::string_view text, std::size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  while (at > 0 && text[at - 1] != ' ') --at;
  return at;
}

// A place for the cursor at `at` or just after it, never within a character: bytes typed one
// at a time, each no character, may join into one with bytes beside them.
std::size_t on_character(std::string_view text, std::size_t at) {
  const std::size_t start = code_point_start(text, at);
  return start == at ? at : next_character(text, start);
}

}  // namespace

bool terminal_can_edit(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

void LineEditor::start_line(int width, Question question, std::string_view prompt) {
  question_ = question;
  prompt_ = prompt;
  const std::deque<std::string>& lines = history(question);
  drafts_.assign(lines.begin(), lines.end());
  drafts_.emplace_back();
  edits_.assign(drafts_.size(), Edits{});
  shown_ = drafts_.size() - 1;
  cursor_ = 0;
  state_ = LineState::editing;
  action_ = previous_action_ = KeyAction::accept_line;
  killing_ = false;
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
    const std::optional<Key> key = keys_.next_key();
    if (!key) break;
    action_ = key->action;
    if (!is_kill(action_)) killing_ = false;
    if (reading_search_text_) {
      act_on_search_text(*key);
    } else if (searching_) {
      act_in_search(*key);
    } else {
      act(*key);
    }
    previous_action_ = key->action;
  }
  return state_;
}

void LineEditor::act(const Key& key) {
  const std::string& text = line();
  switch (key.action) {
    case KeyAction::self_insert:
      insert(key.character);
      return;
    case KeyAction::accept_line:
      end_line();
      return;
    case KeyAction::backward_char:
      cursor_ = previous_character(text, cursor_);
      return;
    case KeyAction::forward_char:
      cursor_ = next_character(text, cursor_);
      return;
    case KeyAction::beginning_of_line:
      cursor_ = 0;
      return;
    case KeyAction::end_of_line:
      cursor_ = text.size();
      return;
    case KeyAction::backward_word:
      cursor_ = word_start_before(text, cursor_);
      return;
    case KeyAction::forward_word:
      cursor_ = word_end_after(text, cursor_);
      return;
    case KeyAction::previous_history:
      if (shown_ > 0) show_line(shown_ - 1, drafts_[shown_ - 1].size());
      return;
    case KeyAction::next_history:
      if (shown_ + 1 < drafts_.size()) show_line(shown_ + 1, drafts_[shown_ + 1].size());
      return;
    case KeyAction::backward_delete_char:
      erase(previous_character(text, cursor_), cursor_);
      return;
    case KeyAction::delete_char_or_eof:
      if (text.empty()) {
        state_ = LineState::input_ended;
        return;
      }
      [[fallthrough]];
    case KeyAction::delete_char:
      erase(cursor_, next_character(text, cursor_));
      return;
    case KeyAction::kill_line:
      kill(cursor_, text.size());
      return;
    case KeyAction::unix_line_discard:
      kill(0, cursor_);
      return;
    case KeyAction::unix_word_rubout:
      kill(spaced_word_start_before(text, cursor_), cursor_);
      return;
    case KeyAction::backward_kill_word:
      kill(word_start_before(text, cursor_), cursor_);
      return;
    case KeyAction::kill_word:
      kill(cursor_, word_end_after(text, cursor_));
      return;
    case KeyAction::yank:
      insert(killed_);
      return;
    case KeyAction::undo:
      undo();
      return;
    case KeyAction::transpose_chars:
      transpose();
      return;
    case KeyAction::reverse_search_history:
    case KeyAction::forward_search_history:
      searching_ = true;
      colon_left_ = false;
      entry_before_search_ = shown_;
      cursor_before_search_ = cursor_;
      search_.start(shown_, cursor_, key.action == KeyAction::forward_search_history);
      row_.show_another_text();
      return;
    case KeyAction::clear_screen:
      clear_screen();
      return;
    case KeyAction::abort:
    case KeyAction::prefix_meta:
      return;
    case KeyAction::beginning_of_history:
      if (shown_ > 0) show_line(0, drafts_[0].size());
      return;
    case KeyAction::end_of_history:
      if (shown_ + 1 < drafts_.size()) show_line(drafts_.size() - 1, drafts_.back().size());
      return;
    case KeyAction::history_search_backward:
      search_history_by_start(false);
      return;
    case KeyAction::history_search_forward:
      search_history_by_start(true);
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
      end_search(entry_before_search_, cursor_before_search_);
      return;
    case KeyAction::clear_screen:
      clear_screen();
      return;
    case KeyAction::prefix_meta:
      // Escape ends the search, and the key after it is no Alt key.
      keys_.end_escape();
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
  show_line(entry, cursor);
}

void LineEditor::show_line(std::size_t entry, std::size_t cursor) {
  shown_ = entry;
  cursor_ = on_character(line(), cursor);
  row_.show_another_text();
}

void LineEditor::change(std::size_t from, std::size_t to, std::string_view inserted,
                        std::size_t cursor) {
  std::string& text = drafts_[shown_];
  Edits& edits = edits_[shown_];
  // Characters typed one after another are undone together, as a word typed.
  const bool typing_on = action_ == KeyAction::self_insert &&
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
    edits.list.erase(edits.list.begin());
  }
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

// Deletes, keeping what went for Ctrl-Y: after another such delete, with what that one took,
// before it or after as the text lay. One that finds nothing to delete leaves what Ctrl-Y puts
// back as it was, and a run of them goes on through it.
void LineEditor::kill(std::size_t from, std::size_t to) {
  if (from == to) return;
  const std::string piece = line().substr(from, to - from);
  if (!killing_) killed_.clear();
  killing_ = true;
  if (from < cursor_) {
    killed_.insert(0, piece);
  } else {
    killed_ += piece;
  }
  erase(from, to);
}

// Swaps the character before the cursor with the one under it and moves on; at the end of the
// line, the two before it.
void LineEditor::transpose() {
  const std::string& text = line();
  if (cursor_ == 0) return;
  const std::size_t end = cursor_ < text.size() ? next_character(text, cursor_) : text.size();
  const std::size_t middle = previous_character(text, end);
  const std::size_t start = previous_character(text, middle);
  if (start == middle) return;
  const std::string swapped =
      text.substr(middle, end - middle) + text.substr(start, middle - start);
  change(start, end, swapped, end);
}

void LineEditor::undo() {
  Edits& edits = edits_[shown_];
  if (edits.list.empty()) return;
  const Edit edit = std::move(edits.list.back());
  edits.list.pop_back();
  edits.bytes -= edit.removed.size() + edit.inserted.size();
  drafts_[shown_].replace(edit.at, edit.inserted.size(), edit.removed);
  cursor_ = on_character(line(), edit.cursor);
}

// Clears the screen and draws, from its top, what asked the question and the row. Of what
// was written only text and line breaks are drawn again, never a control.
void LineEditor::clear_screen() {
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
  row_.show_whole(screen_text(text), screen_);
  std::deque<std::string>& lines = histories_[static_cast<std::size_t>(question_)];
  if (is_blank(text) || (!lines.empty() && lines.back() == text)) return;
  lines.push_back(text);
  if (lines.size() > max_history_lines) lines.pop_front();
}

// Finds an older answer, or a newer one, that starts with the text that stood before the cursor
// when the first of a run of these keys was pressed, from the one the last of them found, and
// puts it in the line, the cursor after that text, as readline does. An answer the same as the
// last one found is passed over. With no text before the cursor they are Up and Down.
void LineEditor::search_history_by_start(bool forward) {
  const bool again = previous_action_ == KeyAction::history_search_backward ||
                     previous_action_ == KeyAction::history_search_forward;
  if (!again) {
    start_sought_ = line().substr(0, cursor_);
    start_found_entry_ = shown_;
    start_found_.clear();
  }
  if (start_sought_.empty()) {
    act(Key{forward ? KeyAction::next_history : KeyAction::previous_history, {}});
    return;
  }
  // The answers entered, without the line being typed after them.
  const std::size_t answers = drafts_.size() - 1;
  for (std::size_t entry = start_found_entry_;;) {
    if (forward ? entry + 1 >= answers : entry == 0) break;
    entry = forward ? entry + 1 : entry - 1;
    if (!drafts_[entry].starts_with(start_sought_)) continue;
    start_found_entry_ = entry;
    if (drafts_[entry] == start_found_) continue;
    start_found_ = drafts_[entry];
    put_found_line(entry, start_sought_.size());
    return;
  }
  // None: the line stays, the cursor after the text sought.
  cursor_ = on_character(line(), start_sought_.size());
}

// Puts an answer found in the line being edited, as readline copies it there: the answer stays
// as it was, and one undo brings back what the line held before.
void LineEditor::put_found_line(std::size_t entry, std::size_t cursor) {
  const std::string found = drafts_[entry];
  change(0, line().size(), found, cursor);
}

// Puts in, at the cursor, a word of the answer before the one shown: its last (Alt-.), or its
// second (Alt-Ctrl-Y). Words are parted by spaces, as bash's history splits a line. Alt-. again
// takes out the word it put in and puts in the last word of the answer before that one.
void LineEditor::yank_history_word(bool last) {
  if (last && previous_action_ == KeyAction::yank_last_arg) {
    if (word_yanked_) undo();
    ++words_back_;
  } else {
    words_back_ = 0;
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
  const std::size_t wanted = last ? words.size() - 1 : 1;
  if (words.empty() || wanted >= words.size()) return;
  const std::size_t before = line().size();
  insert(words[wanted]);
  word_yanked_ = line().size() != before;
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
// readline does: the newest match back, the oldest forward, put in the line with the cursor at
// its start. An empty text seeks the last text again, on from the answer it found.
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
    // the line goes: one undo gives back the text sought.
    drafts_[shown_] = search_text_;
    edits_[shown_] = Edits{};
    cursor_ = search_text_.size();
    put_found_line(entry, 0);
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
  if (state_ != LineState::ended) {
    if (reading_search_text_) {
      row_.show(screen_text(":" + search_text_), 1 + search_text_.size(), screen_);
    } else if (searching_) {
      const std::string prompt = search_.prompt();
      row_.show(screen_text(prompt + drafts_[search_.entry()]), prompt.size() + search_.at(),
                screen_);
    } else if (colon_left_) {
      row_.show(screen_text(":" + line()), 1 + cursor_, screen_);
    } else {
      row_.show(screen_text(line()), cursor_, screen_);
    }
  }
  return std::exchange(screen_, {});
}

}  // namespace calc
