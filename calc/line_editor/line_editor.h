// The line editor: a line edited with bash's emacs-mode keys, the history it is given, the kill
// and yank, undo and Ctrl-L. Only logic: bytes in, screen updates out.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/io/streams.h"
#include "calc/line_editor/history_search.h"
#include "calc/line_editor/key_reader.h"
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
  static constexpr std::size_t max_line_bytes = 4095;
  /// The most lines the history of a question keeps; the oldest goes first.
  static constexpr std::size_t max_history_lines = 100;
  /// The most bytes of changes a line keeps for undo; the oldest go first.
  static constexpr std::size_t max_undo_bytes = 65536;
  /// The most pieces the kill ring keeps; the oldest goes first. Ten, as in readline, which
  /// keeps ten unless a program sets another number.
  static constexpr std::size_t max_kill_ring_pieces = 10;
  /// The largest count a numeric argument may reach: readline gives up one beyond a million.
  static constexpr int max_count = 1000000;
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
  const std::string& line() const { return drafts_[shown_]; }

  /// The cursor's place in the line, in bytes.
  std::size_t cursor() const { return cursor_; }

 private:
  // A change to a line: at `at`, `removed` gave way to `inserted`; `cursor` was where the
  // cursor stood before.
  struct Edit {
    std::size_t at;
    std::string removed;
    std::string inserted;
    std::size_t cursor;
  };
  // The changes to one line, newest last, and the bytes they hold.
  struct Edits {
    std::deque<Edit> list;  // a deque: the oldest go first, one at a time
    std::size_t bytes = 0;
  };

  // Readline's numeric argument, typed before a key: how many times the key acts, or, for some
  // keys, a number they take. Alt and a digit or a minus begins it, and `(arg: N) ` shows
  // before the line while its digits are typed.
  struct Argument {
    bool reading = false;      // its digits are being typed
    bool typed = false;        // it was typed for the key being acted on
    bool given = false;        // a digit was typed, or a minus stood alone: readline's explicit
                               // argument, which some keys act on otherwise than on a count of 1
    bool minus_alone = false;  // a minus, and no digit yet
    int value = 1;
    int sign = 1;
  };

  LineState act_on_keys();
  bool take_argument(Key& key);
  bool take_argument_character(Key& key);
  bool end_argument(Key& key);
  int count() const { return argument_.sign * argument_.value; }
  void act(const Key& key);
  void act_in_search(const Key& key);
  void end_search(std::size_t entry, std::size_t cursor);
  void show_line(std::size_t entry, std::size_t cursor);
  void change(std::size_t from, std::size_t to, std::string_view inserted, std::size_t cursor);
  void insert(std::string_view text);
  void erase(std::size_t from, std::size_t to);
  // A kill before the cursor goes before what the run of kills took, one after it after.
  void kill(std::size_t from, std::size_t to);
  void kill(std::size_t from, std::size_t to, bool backward);
  void keep_killed(std::size_t from, std::size_t to, bool backward);
  void delete_characters(int count);
  void rub_out(int count);
  void transpose(int count);
  void transpose_words(int count);
  void change_case(KeyAction action, int count);
  void delete_horizontal_space();
  void yank();
  void yank_pop();
  void undo();
  void clear_screen(bool scrollback);
  void end_line();
  void type(std::string_view character, int count, bool overwriting);
  void quote(std::string_view character);
  void rub_out_overwriting(int count);
  void search_character(std::string_view character, int count);
  void revert();
  // The history beyond Up and Down.
  void walk_history(int count);
  void search_history_by_start(int count);
  void yank_history_word(bool last);
  void put_found_line(std::string_view found, std::size_t cursor);
  void act_on_search_text(const Key& key);
  void seek_search_text();

  // The answers to the question asked, or the editor's own lines until one is asked.
  History& history() { return history_ != nullptr ? *history_ : own_history_; }

  KeyReader keys_;
  History* history_ = nullptr;
  History own_history_;
  std::string prompt_;  // what Ctrl-L draws above the line
  // The history as edited while this line is typed, and the new line last; Up and Down move
  // among them, so that nothing typed is lost by walking away and back. Each has its changes.
  std::vector<std::string> drafts_{std::string()};
  std::vector<Edits> edits_{Edits{}};
  std::size_t shown_ = 0;
  std::size_t cursor_ = 0;
  LineState state_ = LineState::editing;
  KeyAction action_ = KeyAction::accept_line;           // the key acted on
  KeyAction previous_action_ = KeyAction::accept_line;  // the one before it
  Argument argument_;
  bool quoting_run_ = false;  // a negative count's quotes are not all typed: nothing is drawn
  // The kill ring: what the kills took, a piece for each run of them, oldest first, and the
  // piece Ctrl-Y puts back, the newest until Alt-Y walks back from it.
  std::deque<std::string> kill_ring_;
  std::size_t yank_piece_ = 0;
  bool killing_ = false;     // a run of deletes has taken text, which the next one adds to
  bool yanked_ = false;      // the last key put a piece back, which Alt-Y may replace
  bool after_yank_ = false;  // the key acted on came right after such a key
  // Readline's mark: a place in the line that Ctrl-X Ctrl-X swaps with the cursor. Each line
  // and each line recalled starts with it at 0, and a kill leaves it where the cursor stands.
  std::size_t mark_ = 0;
  // Insert toggles overwriting. Each line starts inserting, as each call of readline does: a
  // line typed at one question is no reason to overwrite at the next.
  bool overwriting_ = false;

  // Page Up and Page Down: the text before the cursor when the first of a run of them was
  // pressed, and the answer the last one found.
  std::string start_sought_;
  std::size_t start_found_entry_ = 0;
  std::string start_found_;
  // Alt-.: how many answers back a run of them has gone, and whether the last one put a word
  // in, which the next one takes out again.
  std::size_t words_back_ = 0;
  int words_direction_ = 1;         // a negative count turns a run of Alt-. round
  std::optional<int> word_number_;  // the word a run of them puts in; none for the last
  bool word_yanked_ = false;

  // Alt-P and Alt-N: the text sought is read after a colon, then sought in full. The text of
  // the last such search and the answer it found, which an empty text seeks again.
  bool reading_search_text_ = false;
  bool colon_left_ = false;  // Enter found nothing to seek: the colon stays before the line
  bool seeking_forward_ = false;
  std::string search_text_;
  std::string last_search_text_;
  std::size_t last_search_entry_ = 0;

  bool searching_ = false;
  HistorySearch search_;
  std::size_t entry_before_search_ = 0;
  std::size_t cursor_before_search_ = 0;

  ScreenRow row_;
  std::string screen_;  // bytes for the screen not yet handed out
};

}  // namespace calc
