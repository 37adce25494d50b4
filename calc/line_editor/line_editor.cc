// The line editor: each key to its mode and its function's command, the commands over the
// parts, and the row drawn from the mode.
#include "calc/line_editor/line_editor.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/line_editor/command_properties.h"
#include "calc/line_editor/letter_case.h"
#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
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
  drafts_.start(history());
  state_ = LineState::editing;
  action_ = previous_action_ = KeyAction::accept_line;
  kill_ring_.end_run();
  argument_.spend();
  overwriting_ = false;
  mode_ = editing_mode_ = Mode::editing;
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
    if (mode_ == Mode::incremental_search && key->action == KeyAction::digit_argument) {
      end_search(search_.entry(), search_.at());
    }
    // A count's keys leave what the key before them did for the key after them: readline
    // reads them inside one command, which then acts on the key after them.
    const bool count_keys =
        mode_ == Mode::editing || mode_ == Mode::colon_left || mode_ == Mode::reading_count;
    if (count_keys && take_argument(*key)) continue;
    action_ = key->action;
    const KillRun kill_run = properties(action_).kill_run;
    if (kill_run == KillRun::ends ||
        (kill_run == KillRun::kills_if_counted && !argument_.given())) {
      kill_ring_.end_run();
    }
    kill_ring_.next_key();
    switch (mode_) {
      case Mode::reading_search_text:
        act_on_search_text(*key);
        break;
      case Mode::incremental_search:
        act_in_search(*key);
        break;
      case Mode::reading_next_key:
      case Mode::quoting:
        act_on_next_key(*key);
        break;
      default:
        act(*key);
        break;
    }
    previous_action_ = action_;
    // The count is spent, unless the key acts on the key after it.
    if (argument_.typed() && !properties(action_).reads_next_key) argument_.spend();
  }
  return state_;
}

// Takes a key while a count is typed, or the key that begins one; returns whether the key was
// part of the count.
bool LineEditor::take_argument(Key& key) {
  const ArgumentStep step =
      mode_ == Mode::reading_count ? argument_.take(key) : argument_.begin(key);
  if (step == ArgumentStep::none) return false;
  mode_ = goes_on_reading(step) ? Mode::reading_count : editing_mode_;
  if (step != ArgumentStep::typed) row_.show_another_text();
  // A count given up is a command that did nothing, which ends a run of kills.
  if (step == ArgumentStep::given_up) kill_ring_.end_run();
  return step != ArgumentStep::ended;
}

// The commands, one per editing function, each given its key and its count (see CountUse).

void LineEditor::self_insert(const Key& key, int count) {
  edited().type(key.character, count, overwriting_, goes_on_typing());
}

void LineEditor::accept_line(const Key& /*key*/, int /*count*/) {
  end_line();
}

void LineEditor::forward_char(const Key& /*key*/, int count) {
  edited().move_to(characters_from(line(), edited().cursor(), count));
}

void LineEditor::beginning_of_line(const Key& /*key*/, int /*count*/) {
  edited().move_to(0);
}

void LineEditor::end_of_line(const Key& /*key*/, int /*count*/) {
  edited().move_to(line().size());
}

void LineEditor::forward_word(const Key& /*key*/, int count) {
  edited().move_to(words_from(line(), edited().cursor(), count));
}

void LineEditor::previous_history(const Key& /*key*/, int count) {
  walk_history(count);
}

void LineEditor::backward_delete_char(const Key& /*key*/, int count) {
  if (count < 0) {
    delete_characters(-count);
  } else if (overwriting_) {
    rub_out_overwriting(count);
  } else {
    rub_out(count);
  }
}

void LineEditor::delete_char(const Key& /*key*/, int count) {
  if (count < 0) {
    rub_out(-count);
  } else {
    delete_characters(count);
  }
}

void LineEditor::delete_char_or_eof(const Key& key, int count) {
  // After a count Ctrl-D only deletes: readline takes it as the end of the input only as a key
  // of its own.
  if (line().empty() && !argument_.typed()) {
    state_ = LineState::input_ended;
    return;
  }
  delete_char(key, count);
}

// A negative count turns a kill to the line's end into one to its start, and back.
void LineEditor::kill_line(const Key& /*key*/, int count) {
  if (count < 0) {
    kill(0, edited().cursor());
  } else {
    kill_to_end();
  }
}

void LineEditor::backward_kill_line(const Key& /*key*/, int count) {
  if (count < 0) {
    kill_to_end();
  } else {
    kill(0, edited().cursor());
  }
}

// A kill to the end marks where the cursor stands even when it finds nothing, as readline's
// does.
void LineEditor::kill_to_end() {
  kill(edited().cursor(), line().size());
  edited().set_mark(edited().cursor());
}

void LineEditor::unix_line_discard(const Key& /*key*/, int /*count*/) {
  kill(0, edited().cursor());
}

void LineEditor::unix_word_rubout(const Key& /*key*/, int count) {
  std::size_t start = edited().cursor();
  for (int words = std::max(count, 1); words > 0 && start > 0; --words) {
    start = spaced_word_start_before(line(), start);
  }
  kill(start, edited().cursor());
}

void LineEditor::kill_word(const Key& /*key*/, int count) {
  const std::size_t cursor = edited().cursor();
  const std::size_t end = words_from(line(), cursor, count);
  kill(std::min(cursor, end), std::max(cursor, end));
  edited().set_mark(edited().cursor());  // as readline sets it, even when nothing was killed
}

void LineEditor::yank(const Key& /*key*/, int /*count*/) {
  put_back_piece();
}

void LineEditor::undo(const Key& /*key*/, int count) {
  for (int changes = count; changes > 0 && edited().can_undo(); --changes) edited().undo();
}

void LineEditor::reverse_search_history(const Key& /*key*/, int count) {
  // A negative count searches the other way, and so does a count of 0, as readline turns the
  // count's sign round for the reverse search and takes 0 as forward.
  begin_incremental_search(count <= 0);
}

void LineEditor::forward_search_history(const Key& /*key*/, int count) {
  begin_incremental_search(count >= 0);
}

void LineEditor::begin_incremental_search(bool forward) {
  mode_ = Mode::incremental_search;
  editing_mode_ = Mode::editing;
  entry_before_search_ = drafts_.shown();
  cursor_before_search_ = edited().cursor();
  search_.start(drafts_.shown(), edited().cursor(), forward);
  row_.show_another_text();
}

void LineEditor::clear_screen(const Key& /*key*/, int /*count*/) {
  // With a count, readline draws the line again and leaves the screen.
  if (argument_.given()) {
    row_.redraw(row_.width());
  } else {
    row_.clear_screen(prompt_, false, screen_);
  }
}

void LineEditor::clear_display(const Key& /*key*/, int /*count*/) {
  row_.clear_screen(prompt_, true, screen_);
}

void LineEditor::do_nothing(const Key& /*key*/, int /*count*/) {}

void LineEditor::transpose_chars(const Key& /*key*/, int count) {
  edited().transpose_characters(count);
}

void LineEditor::transpose_words(const Key& /*key*/, int count) {
  edited().transpose_words(count);
}

void LineEditor::change_case(const Key& key, int count) {
  const CaseChange change = key.action == KeyAction::upcase_word     ? CaseChange::capitals
                            : key.action == KeyAction::downcase_word ? CaseChange::small_letters
                                                                     : CaseChange::capitalized;
  edited().change_case(change, count);
}

void LineEditor::search_character(const Key& key, int count) {
  edited().move_to_character(key.character, count);
}

void LineEditor::delete_horizontal_space(const Key& /*key*/, int /*count*/) {
  edited().delete_spaces_around_cursor();
}

void LineEditor::kill_whole_line(const Key& /*key*/, int /*count*/) {
  // Readline moves the cursor to the start first, so the line goes after what a run of kills
  // took; the mark and the cursor end at the start.
  kill(0, line().size(), false);
}

void LineEditor::set_mark(const Key& /*key*/, int count) {
  // With a count, the mark goes to that place in the line, where there is one.
  if (!argument_.given()) {
    edited().set_mark(edited().cursor());
  } else if (count >= 0 && static_cast<std::size_t>(count) <= line().size()) {
    edited().set_mark(static_cast<std::size_t>(count));
  }
}

void LineEditor::exchange_point_and_mark(const Key& /*key*/, int /*count*/) {
  // The mark stays at its place in bytes as text before it goes, so it may now be within a
  // character: the cursor goes to the end of that character.
  const std::size_t mark = edited().mark();
  edited().set_mark(edited().cursor());
  edited().move_onto(std::min(mark, line().size()));
}

void LineEditor::read_next_key(const Key& /*key*/, int /*count*/) {
  mode_ = Mode::reading_next_key;
}

// Undoes every change to the line: a recalled answer is as it was entered, a new line empty.
// The changes kept for undo may not reach back so far: then the line is set as it was.
void LineEditor::revert_line(const Key& /*key*/, int /*count*/) {
  const History& lines = history();
  edited().revert(drafts_.shown() < lines.size() ? lines[drafts_.shown()] : std::string());
}

void LineEditor::overwrite_mode(const Key& /*key*/, int count) {
  // With a count, a positive one overwrites and any other inserts.
  overwriting_ = argument_.given() ? count > 0 : !overwriting_;
}

void LineEditor::beginning_of_history(const Key& /*key*/, int /*count*/) {
  if (drafts_.shown() > 0) show_line(0, drafts_.text(0).size());
}

void LineEditor::end_of_history(const Key& /*key*/, int /*count*/) {
  if (drafts_.shown() < drafts_.answers()) {
    show_line(drafts_.answers(), drafts_.text(drafts_.answers()).size());
  }
}

void LineEditor::yank_last_arg(const Key& /*key*/, int count) {
  yank_history_word(true, count);
}

void LineEditor::yank_nth_arg(const Key& /*key*/, int count) {
  yank_history_word(false, count);
}

void LineEditor::non_incremental_reverse_search_history(const Key& /*key*/, int /*count*/) {
  begin_reading_search_text(false);
}

void LineEditor::non_incremental_forward_search_history(const Key& /*key*/, int /*count*/) {
  begin_reading_search_text(true);
}

void LineEditor::begin_reading_search_text(bool forward) {
  mode_ = Mode::reading_search_text;
  text_search_.start(forward);
  entry_before_search_ = drafts_.shown();
  cursor_before_search_ = edited().cursor();
  row_.show_another_text();
}

// Each function's command, and for one that reads the key after it, what that key does, in
// KeyAction's order, beside the rows of command_properties.h. A function turned round
// (CountUse::turned_round) runs the other way's command.
constexpr std::array<LineEditor::CommandRow, command_rows::rows.size()> LineEditor::commands_{{
    {KeyAction::self_insert, &LineEditor::self_insert},
    {KeyAction::accept_line, &LineEditor::accept_line},
    {KeyAction::backward_char, &LineEditor::forward_char},
    {KeyAction::forward_char, &LineEditor::forward_char},
    {KeyAction::beginning_of_line, &LineEditor::beginning_of_line},
    {KeyAction::end_of_line, &LineEditor::end_of_line},
    {KeyAction::previous_history, &LineEditor::previous_history},
    {KeyAction::next_history, &LineEditor::previous_history},
    {KeyAction::backward_delete_char, &LineEditor::backward_delete_char},
    {KeyAction::delete_char, &LineEditor::delete_char},
    {KeyAction::delete_char_or_eof, &LineEditor::delete_char_or_eof},
    {KeyAction::kill_line, &LineEditor::kill_line},
    {KeyAction::unix_line_discard, &LineEditor::unix_line_discard},
    {KeyAction::unix_word_rubout, &LineEditor::unix_word_rubout},
    {KeyAction::backward_word, &LineEditor::forward_word},
    {KeyAction::forward_word, &LineEditor::forward_word},
    {KeyAction::backward_kill_word, &LineEditor::kill_word},
    {KeyAction::kill_word, &LineEditor::kill_word},
    {KeyAction::yank, &LineEditor::yank},
    {KeyAction::undo, &LineEditor::undo},
    {KeyAction::transpose_chars, &LineEditor::transpose_chars},
    {KeyAction::reverse_search_history, &LineEditor::reverse_search_history},
    {KeyAction::abort, &LineEditor::do_nothing},
    {KeyAction::clear_screen, &LineEditor::clear_screen},
    {KeyAction::clear_display, &LineEditor::clear_display},
    {KeyAction::prefix_meta, &LineEditor::do_nothing},
    {KeyAction::transpose_words, &LineEditor::transpose_words},
    {KeyAction::upcase_word, &LineEditor::change_case},
    {KeyAction::downcase_word, &LineEditor::change_case},
    {KeyAction::capitalize_word, &LineEditor::change_case},
    {KeyAction::delete_horizontal_space, &LineEditor::delete_horizontal_space},
    {KeyAction::backward_kill_line, &LineEditor::backward_kill_line},
    {KeyAction::yank_pop, &LineEditor::yank_pop},
    {KeyAction::set_mark, &LineEditor::set_mark},
    {KeyAction::exchange_point_and_mark, &LineEditor::exchange_point_and_mark},
    {KeyAction::character_search, &LineEditor::read_next_key, &LineEditor::search_character},
    {KeyAction::character_search_backward, &LineEditor::read_next_key,
     &LineEditor::search_character},
    {KeyAction::revert_line, &LineEditor::revert_line},
    {KeyAction::overwrite_mode, &LineEditor::overwrite_mode},
    {KeyAction::quoted_insert, &LineEditor::read_next_key, &LineEditor::quote},
    {KeyAction::beginning_of_history, &LineEditor::beginning_of_history},
    {KeyAction::end_of_history, &LineEditor::end_of_history},
    {KeyAction::history_search_backward, &LineEditor::history_search_backward},
    {KeyAction::history_search_forward, &LineEditor::history_search_backward},
    {KeyAction::yank_last_arg, &LineEditor::yank_last_arg},
    {KeyAction::yank_nth_arg, &LineEditor::yank_nth_arg},
    {KeyAction::forward_search_history, &LineEditor::forward_search_history},
    {KeyAction::non_incremental_reverse_search_history,
     &LineEditor::non_incremental_reverse_search_history},
    {KeyAction::non_incremental_forward_search_history,
     &LineEditor::non_incremental_forward_search_history},
    {KeyAction::kill_whole_line, &LineEditor::kill_whole_line},
    {KeyAction::digit_argument, &LineEditor::do_nothing},  // taken before any key acts
    {KeyAction::unbound, &LineEditor::do_nothing},
}};

constexpr bool LineEditor::commands_in_order() {
  for (std::size_t row = 0; row < commands_.size(); ++row) {
    if (static_cast<std::size_t>(commands_[row].action) != row) return false;
  }
  return true;
}

int LineEditor::count_for(KeyAction action) const {
  switch (properties(action).count) {
    case CountUse::as_typed:
      return count();
    case CountUse::turned_round:
      return -count();
    default:
      return 1;
  }
}

void LineEditor::act(const Key& key) {
  // A function added to KeyAction needs its row in commands_, in its place.
  static_assert(commands_in_order());
  (this->*commands_[static_cast<std::size_t>(key.action)].run)(key, count_for(key.action));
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

// The key after quoted-insert or a character search, which comes as a character as typed.
void LineEditor::act_on_next_key(const Key& key) {
  mode_ = editing_mode_;
  const auto row = static_cast<std::size_t>(previous_action_);
  (this->*commands_[row].next_key)(key, count_for(previous_action_));
}

void LineEditor::end_search(std::size_t entry, std::size_t cursor) {
  mode_ = editing_mode_;
  show_line(entry, cursor);
}

void LineEditor::show_line(std::size_t entry, std::size_t cursor) {
  drafts_.show(entry, cursor);
  row_.show_another_text();
}

bool LineEditor::goes_on_typing() const {
  return properties(action_).undo == UndoGroup::typing && !argument_.typed() &&
         action_ == previous_action_;
}

void LineEditor::change(std::size_t from, std::size_t to, std::string_view inserted,
                        std::size_t cursor) {
  edited().change(from, to, inserted, cursor, goes_on_typing());
}

void LineEditor::insert(std::string_view text) {
  if (text.empty() || line().size() + text.size() > max_line_bytes) return;
  change(edited().cursor(), edited().cursor(), text, edited().cursor() + text.size());
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  if (from != to) change(from, to, {}, from);
}

void LineEditor::kill(std::size_t from, std::size_t to) {
  kill(from, to, from < edited().cursor());
}

// Deletes, keeping what went for Ctrl-Y: after another such delete, with what that one took,
// before it when `backward`, else after it. One that finds nothing to delete leaves what Ctrl-Y
// puts back as it was, and a run of them goes on through it.
void LineEditor::kill(std::size_t from, std::size_t to, bool backward) {
  if (from == to) return;
  keep_killed(from, to, backward);
  erase(from, to);
  edited().set_mark(edited().cursor());  // readline leaves the mark where a kill leaves the cursor
}

// Puts the text from `from` to `to` on the kill ring, for a kill: after another kill, before or
// after what that one took.
void LineEditor::keep_killed(std::size_t from, std::size_t to, bool backward) {
  kill_ring_.keep(std::string_view(line()).substr(from, to - from), backward);
}

// Backspace `count` times; with a count typed, a kill, as in readline, which leaves the mark.
void LineEditor::rub_out(int count) {
  const std::size_t from = characters_from(line(), edited().cursor(), -count);
  if (from == edited().cursor()) return;
  if (argument_.given()) keep_killed(from, edited().cursor(), true);
  erase(from, edited().cursor());
}

// Delete `count` times; with a count typed, a kill, as in readline, which leaves the mark.
void LineEditor::delete_characters(int count) {
  const std::size_t to = characters_from(line(), edited().cursor(), count);
  if (to == edited().cursor()) return;
  if (argument_.given()) keep_killed(edited().cursor(), to, false);
  erase(edited().cursor(), to);
}

// Puts back the kill ring's piece at the cursor: the newest, or the one Alt-Y last put back,
// as readline's yank puts back the piece its kill ring was last turned to.
void LineEditor::put_back_piece() {
  if (kill_ring_.empty()) return;
  const std::string& piece = kill_ring_.yank_piece();
  if (line().size() + piece.size() > max_line_bytes) return;
  edited().set_mark(edited().cursor());  // readline marks where the text put back begins
  insert(piece);
  kill_ring_.yanked();
}

// Right after a yank, replaces the piece put back with the one before it in the kill ring, from
// the oldest round to the newest. The text before the cursor must still be that piece, as
// readline checks.
void LineEditor::yank_pop(const Key& /*key*/, int /*count*/) {
  if (!kill_ring_.after_yank()) return;
  const std::string& text = line();
  const std::string& piece = kill_ring_.yank_piece();
  if (edited().cursor() < piece.size() ||
      text.compare(edited().cursor() - piece.size(), piece.size(), piece) != 0) {
    return;
  }
  if (text.size() - piece.size() + kill_ring_.piece_before().size() > max_line_bytes) return;
  // Two changes, as in readline: one undo takes out the piece put back, the next puts back the
  // one it replaced.
  erase(edited().cursor() - piece.size(), edited().cursor());
  kill_ring_.turn_back();
  put_back_piece();
}

// The key after quoted-insert, into the line as typed, `count` times. A NUL ends readline's
// line, so Ctrl-V Ctrl-Space puts nothing in it. The terminal turns Enter's CR into a line
// feed, as the calculator leaves it for the keys typed after its last line, so the line feed
// quoted is Enter's CR, which readline quotes for Enter; Ctrl-J, the same byte, quotes it too.
// A negative count quotes that many keys, each once, and readline draws the line only after
// the last of them.
void LineEditor::quote(const Key& key, int count) {
  const std::string_view character = key.character;
  int times = count;
  if (times < 0) {
    times = 1;
    // A byte that cut a UTF-8 character short was read with it, as a key of its own: the run
    // ends there.
    if (argument_.more_than_one() && keys_.read_verbatim()) {
      argument_.count_one_off();
      mode_ = Mode::quoting;
      action_ = KeyAction::quoted_insert;
    }
  }
  if (character == std::string_view("\0", 1)) return;
  edited().type(character == "\n" ? std::string_view("\r") : character, times, false,
                goes_on_typing());
}

// Backspace when overwriting, as readline does it: the `count` characters before the cursor
// give way to as many spaces as they took columns, the cursor before them; at the end of the
// line, to nothing. As readline counts them, a control character took two columns, a tab those
// to its tab stop, and any other character one; and a count beyond the line's start counts the
// first character again for each step it could not go back. With a count typed, what goes is
// a kill.
void LineEditor::rub_out_overwriting(int count) {
  const std::string& text = line();
  if (edited().cursor() == 0) return;
  std::size_t from = edited().cursor();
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
  const std::size_t spaces = edited().cursor() < text.size() ? columns : 0;
  if (text.size() - (edited().cursor() - from) + spaces > max_line_bytes) return;
  if (argument_.given()) keep_killed(from, edited().cursor(), true);
  change(from, edited().cursor(), std::string(spaces, ' '), from);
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
  const std::size_t entry =
      count > 0 ? drafts_.shown() - std::min(steps, drafts_.shown())
                : drafts_.shown() + std::min(steps, drafts_.size() - 1 - drafts_.shown());
  if (entry != drafts_.shown()) show_line(entry, drafts_.text(entry).size());
}

// Finds an older answer (a newer one when `count` is negative) that starts with the text that
// stood before the cursor when the first of a run of these keys was pressed, from the one the
// last of them found, and puts it in the line, the cursor after that text, as readline does.
// An answer the same as the last one found is passed over. A count finds that many, and where
// there are fewer, the last. The mark goes to the line's end, found or not, as readline's. With
// no text before the cursor they are Up and Down.
void LineEditor::history_search_backward(const Key& /*key*/, int count) {
  if (count == 0) return;
  const bool again = previous_action_ == KeyAction::history_search_backward ||
                     previous_action_ == KeyAction::history_search_forward;
  if (!again) {
    prefix_search_.start(std::string_view(line()).substr(0, edited().cursor()), drafts_.shown());
  }
  const std::size_t sought = prefix_search_.sought().size();
  if (sought == 0) {
    walk_history(count);
    return;
  }
  if (const std::optional<std::size_t> entry = prefix_search_.find(drafts_, count)) {
    put_found_line(drafts_.text(*entry), sought);
  } else {
    // None: the line stays, the cursor after the text sought.
    edited().move_onto(sought);
  }
  edited().set_mark(line().size());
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
void LineEditor::yank_history_word(bool last, int count) {
  if (last && previous_action_ == KeyAction::yank_last_arg) {
    if (word_yank_.put_in()) edited().undo();
    word_yank_.go_on(count < 0);
  } else {
    word_yank_.start(last && !argument_.given() ? std::nullopt : std::optional<int>(count));
  }
  word_yank_.set_put_in(false);
  const std::optional<std::size_t> answer = word_yank_.answer(drafts_.shown());
  if (!answer) return;
  const std::optional<std::string_view> word = word_yank_.word(drafts_.text(*answer));
  if (!word) return;
  const std::size_t before = line().size();
  const std::size_t start = edited().cursor();
  insert(*word);
  word_yank_.set_put_in(line().size() != before);
  if (word_yank_.put_in()) edited().set_mark(start);
}

// The text that Alt-P and Alt-N seek, typed after a colon: characters, Backspace, Ctrl-W and
// Ctrl-U edit it, Enter seeks it, Ctrl-G, or Backspace with nothing to delete, gives back the
// line as it was. Other keys do nothing there: readline puts their bytes in the text, where
// they would only make it match nothing.
void LineEditor::act_on_search_text(const Key& key) {
  switch (key.action) {
    case KeyAction::self_insert:
      if (text_search_.text().size() + key.character.size() <= max_line_bytes) {
        text_search_.add(key.character);
      }
      return;
    case KeyAction::backward_delete_char:
      if (text_search_.rub_out()) return;
      [[fallthrough]];
    case KeyAction::abort:
      mode_ = editing_mode_;
      show_line(entry_before_search_, cursor_before_search_);
      return;
    case KeyAction::unix_word_rubout:
      text_search_.rub_out_word();
      return;
    case KeyAction::unix_line_discard:
    case KeyAction::kill_whole_line:
      text_search_.clear();
      return;
    case KeyAction::accept_line:
      seek_search_text();
      return;
    default:
      return;
  }
}

// Seeks the text typed in the answers before the one shown (Alt-P) or after it (Alt-N), as
// readline does, and puts the answer found in the line with the cursor on the text found and
// the mark at the line's end, as readline's.
void LineEditor::seek_search_text() {
  mode_ = editing_mode_ = Mode::editing;
  if (!text_search_.can_seek()) {
    // Nothing to seek: readline leaves the line it read the text in, empty, and the colon
    // before it until the line ends.
    edited().set({}, 0);
    mode_ = editing_mode_ = Mode::colon_left;
    return;
  }
  row_.show_another_text();
  const std::optional<TextFound> found = text_search_.seek(drafts_);
  if (!found) {
    // None: the line as it was, the cursor at its start.
    edited().move_to(0);
    return;
  }
  // Readline puts the answer found in place of the text sought, and what undo had kept of the
  // line goes: one undo gives back the text sought. The answer found may be the one shown,
  // which the text sought takes the place of first.
  const std::string answer = drafts_.text(found->entry);
  edited().set(text_search_.text(), text_search_.text().size());
  put_found_line(answer, found->at);
  edited().set_mark(line().size());
}

void LineEditor::redraw(int width) {
  row_.redraw(width);
}

std::string LineEditor::screen_update() {
  // An ended input leaves the row as its empty line; a run of quotes draws it at its end.
  if (state_ == LineState::ended || mode_ == Mode::quoting) return std::exchange(screen_, {});
  // Readline shows a count being typed in place of the prompt, and the line alone again as
  // soon as another key begins, even one that begins with an Escape; the key after
  // quoted-insert shows the line as it is edited.
  Mode shown = mode_;
  if ((shown == Mode::reading_count && keys_.begun()) || shown == Mode::reading_next_key) {
    shown = editing_mode_;
  }
  std::string prompt;
  std::string_view text = line();
  std::size_t cursor = edited().cursor();
  switch (shown) {
    case Mode::reading_search_text:
      // The text sought may hold a control character put in by Ctrl-V: it is drawn as `^A`.
      prompt = ":";
      text = text_search_.text();
      cursor = text.size();
      break;
    case Mode::incremental_search:
      prompt = search_.prompt();
      text = drafts_.text(search_.entry());
      cursor = search_.at();
      break;
    case Mode::reading_count:
      prompt = "(arg: " + std::to_string(count()) + ") ";
      break;
    case Mode::colon_left:
      prompt = ":";
      break;
    default:
      break;
  }
  if (shown == Mode::reading_count) {
    // Drawn apart, in place of the prompt: the line's tabs go to the same columns as without.
    const std::string shown_text = prompt + shown_line(text, cursor);
    row_.show(shown_text, prompt.size() + cursor, screen_);
  } else {
    cursor += prompt.size();
    const std::string shown_text = shown_line(prompt.append(text), cursor);
    row_.show(shown_text, cursor, screen_);
  }
  return std::exchange(screen_, {});
}

}  // namespace calc
