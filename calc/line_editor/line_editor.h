// The line editor: the editor over the line, the drafts, the kill ring, the count, the history
// searches and the row: its mode, and a command for each key. Only logic: bytes in, screen
// updates out.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/io/streams.h"
#include "calc/line_editor/command_properties.h"
#include "calc/line_editor/drafts.h"
#include "calc/line_editor/edited_line.h"
#include "calc/line_editor/history_prefix_search.h"
#include "calc/line_editor/history_search.h"
#include "calc/line_editor/history_word_yank.h"
#include "calc/line_editor/key_reader.h"
#include "calc/line_editor/kill_ring.h"
#include "calc/line_editor/non_incremental_search.h"
#include "calc/line_editor/numeric_argument.h"
#include "calc/line_editor/screen_row.h"

namespace calc {

/// Whether a terminal of the kind TERM names can be drawn on by the line editor: TERM is set,
/// not empty and not "dumb", the value an editor's shell buffer gives.
bool terminal_can_edit(const char* term);

/// Where a line stands after a key.
enum class LineState {
  editing,      ///< more keys are wanted
  ended,        ///< Enter was pressed
  input_ended,  ///< Ctrl-D on an empty line: the end of input
};

/// Edits a line typed at a terminal with bash's emacs-mode keys, and keeps the lines typed in
/// the history it is given for Up, Down and Ctrl-R. Only logic: bytes typed go in, and out
/// come the line and the bytes that bring the screen up to date; the caller reads and writes
/// the terminal.
class LineEditor {
 public:
  /// The most bytes a line holds; keys that would make it longer are ignored.
  static constexpr std::size_t max_line_bytes = EditedLine::max_bytes;
  /// The most lines the history of a question keeps; the oldest goes first.
  static constexpr std::size_t max_history_lines = 100;
  /// The most bytes of changes a line keeps for undo; the oldest go first.
  static constexpr std::size_t max_undo_bytes = EditedLine::max_undo_bytes;
  /// How long the key after an Escape is waited for before the Escape counts as pressed alone.
  /// A terminal sends a key's bytes together, so a pause this long after an Escape means an
  /// Escape pressed alone (`KeyReader::pause` says where else timing decides, and why).
  static constexpr int key_patience_milliseconds = 50;
  /// How long the rest of an X10 mouse report is waited for once ESC [ M has come. A terminal
  /// sends a report whole; st sends ESC [ M alone for Ctrl-Delete, and the keys after it are
  /// typed later than this.
  static constexpr int mouse_report_patience_milliseconds = 5;

  /// Says that the lines from now on answer a question whose earlier answers are `history`,
  /// which Up, Down and the searches walk and each line entered joins; `prompt` is the lines
  /// that asked it, each with its line break, which Ctrl-L draws again above the line. Until a
  /// question is asked, the lines go to a history of the editor's own.
  void ask(History& history, std::string_view prompt);

  /// Begins an empty line at the start of an empty screen row `width` columns wide, in answer
  /// to the question last asked.
  void start_line(int width);

  /// Takes a byte typed at the terminal.
  LineState take(char byte);

  /// Takes a key pressed at a Windows console, which gives keys, not bytes.
  LineState take(const KeyPress& key);

  /// Whether the key begun is one that a pause decides, an Escape or the start of a mouse
  /// report: its rest is waited for only `key_patience()`. Any other key's rest is waited for
  /// however long it takes.
  bool in_key() const { return keys_.awaits_pause(); }

  /// How long the rest of the key begun is waited for, in milliseconds.
  int key_patience() const {
    return keys_.in_mouse_report() ? mouse_report_patience_milliseconds : key_patience_milliseconds;
  }

  /// Tells that no byte came for `key_patience()`: an Escape was pressed alone, or a mouse
  /// report's start came alone. Any other key begun goes on waiting for its rest.
  LineState pause();

  /// Whether a bracketed paste has begun and not ended.
  bool in_paste() const { return keys_.in_paste(); }

  /// Takes a byte after the last line, only to find where a paste ends; it changes no line.
  void discard(char byte);

  /// The bytes to write to bring the screen up to date; once the line has ended, those that
  /// show it whole and go to the start of the next row.
  std::string screen_update();

  /// Draws the row anew at the next update, `width` columns wide: the screen may have changed
  /// under it, after the program was stopped or the window resized.
  void redraw(int width);

  /// The line as it stands, without a line break.
  const std::string& line() const { return drafts_.line().text(); }

  /// The cursor's place in the line, in bytes.
  std::size_t cursor() const { return drafts_.line().cursor(); }

 private:
  LineState act_on_keys();
  bool take_argument(Key& key);
  int count() const { return argument_.count(); }
  EditedLine& edited() { return drafts_.line(); }
  void act(const Key& key);
  void act_in_search(const Key& key);
  void act_on_next_key(const Key& key);
  void act_on_search_text(const Key& key);
  int count_for(KeyAction action) const;

  // The commands, named after readline's functions: each is given its key and the count as its
  // function takes it (CountUse).
  using Command = void (LineEditor::*)(const Key& key, int count);
  struct CommandRow {
    KeyAction action;
    Command run;
    Command next_key = nullptr;  // for a function that reads the key after it: what it does
  };
  static const std::array<CommandRow, command_rows::rows.size()> commands_;
  static constexpr bool commands_in_order();

  void self_insert(const Key& key, int count);
  void accept_line(const Key& key, int count);
  void forward_char(const Key& key, int count);
  void beginning_of_line(const Key& key, int count);
  void end_of_line(const Key& key, int count);
  void forward_word(const Key& key, int count);
  void previous_history(const Key& key, int count);
  void backward_delete_char(const Key& key, int count);
  void delete_char(const Key& key, int count);
  void delete_char_or_eof(const Key& key, int count);
  void kill_line(const Key& key, int count);
  void backward_kill_line(const Key& key, int count);
  void unix_line_discard(const Key& key, int count);
  void unix_word_rubout(const Key& key, int count);
  void kill_word(const Key& key, int count);
  void kill_whole_line(const Key& key, int count);
  void yank(const Key& key, int count);
  void yank_pop(const Key& key, int count);
  void undo(const Key& key, int count);
  void transpose_chars(const Key& key, int count);
  void transpose_words(const Key& key, int count);
  void change_case(const Key& key, int count);
  void delete_horizontal_space(const Key& key, int count);
  void reverse_search_history(const Key& key, int count);
  void forward_search_history(const Key& key, int count);
  void clear_screen(const Key& key, int count);
  void clear_display(const Key& key, int count);
  void do_nothing(const Key& key, int count);
  void set_mark(const Key& key, int count);
  void exchange_point_and_mark(const Key& key, int count);
  void read_next_key(const Key& key, int count);
  void quote(const Key& key, int count);
  void search_character(const Key& key, int count);
  void revert_line(const Key& key, int count);
  void overwrite_mode(const Key& key, int count);
  void beginning_of_history(const Key& key, int count);
  void end_of_history(const Key& key, int count);
  void history_search_backward(const Key& key, int count);
  void yank_last_arg(const Key& key, int count);
  void yank_nth_arg(const Key& key, int count);
  void non_incremental_reverse_search_history(const Key& key, int count);
  void non_incremental_forward_search_history(const Key& key, int count);

  // What the commands share.
  void end_search(std::size_t entry, std::size_t cursor);
  void show_line(std::size_t entry, std::size_t cursor);
  bool goes_on_typing() const;
  void change(std::size_t from, std::size_t to, std::string_view inserted, std::size_t cursor);
  void insert(std::string_view text);
  void erase(std::size_t from, std::size_t to);
  // A kill before the cursor goes before what the run of kills took, one after it after.
  void kill(std::size_t from, std::size_t to);
  void kill(std::size_t from, std::size_t to, bool backward);
  void kill_to_end();
  void keep_killed(std::size_t from, std::size_t to, bool backward);
  void delete_characters(int count);
  void rub_out(int count);
  void rub_out_overwriting(int count);
  void put_back_piece();
  void end_line();
  void walk_history(int count);
  void yank_history_word(bool last, int count);
  void put_found_line(std::string_view found, std::size_t cursor);
  void begin_incremental_search(bool forward);
  void begin_reading_search_text(bool forward);
  void seek_search_text();

  // The answers to the question asked, or the editor's own lines until one is asked.
  History& history() { return history_ != nullptr ? *history_ : own_history_; }

  // What the keys typed go to, and what the row shows before the line.
  enum class Mode {
    editing,
    colon_left,           // editing, after Alt-P's Enter found nothing to seek: the colon stays
                          // before the line, as readline leaves it, until the line ends
    incremental_search,   // Ctrl-R, Ctrl-S
    reading_search_text,  // Alt-P, Alt-N: the text sought, after a colon
    reading_count,        // the digits of a numeric argument
    reading_next_key,     // after quoted-insert or a character search: the key comes as typed
    quoting,              // a negative count's quotes not all typed: nothing is drawn
  };

  KeyReader keys_;
  Mode mode_ = Mode::editing;
  // The editing mode the others give way to: editing, or colon_left, which a count, the key
  // after quoted-insert and Alt-P's text given up leave as it was.
  Mode editing_mode_ = Mode::editing;
  History* history_ = nullptr;
  History own_history_;
  std::string prompt_;  // what Ctrl-L draws above the line
  Drafts drafts_;
  LineState state_ = LineState::editing;
  KeyAction action_ = KeyAction::accept_line;           // the key acted on
  KeyAction previous_action_ = KeyAction::accept_line;  // the one before it
  NumericArgument argument_;
  KillRing kill_ring_;
  // Insert toggles overwriting. Each line starts inserting, as each call of readline does: a
  // line typed at one question is no reason to overwrite at the next.
  bool overwriting_ = false;

  // The history's searches: Ctrl-R and Ctrl-S, Page Up and Page Down, Alt-P and Alt-N, and
  // Alt-. and Alt-Ctrl-Y's words; and where the line stood before a search, which Ctrl-G, or
  // Alt-P's text given up, goes back to.
  HistorySearch search_;
  HistoryPrefixSearch prefix_search_;
  NonIncrementalSearch text_search_;
  HistoryWordYank word_yank_;
  std::size_t entry_before_search_ = 0;
  std::size_t cursor_before_search_ = 0;

  ScreenRow row_;
  std::string screen_;  // bytes for the screen not yet handed out
};

}  // namespace calc
