// What each editing function is, apart from what it does: a kill or not, whether it reads the
// key after it, how undo groups it and how it takes a count, one row per function.
#pragma once

#include <array>
#include <cstddef>

#include "calc/line_editor/keymap.h"

namespace calc {

/// How a function joins a run of kills, which Ctrl-Y puts back as one piece, as in bash.
enum class KillRun {
  ends,              ///< no kill: the next kill makes a new piece
  kills,             ///< a kill: what it takes joins the run's piece
  kills_if_counted,  ///< Backspace and Delete: with a count typed, a kill, as in readline
  keeps,             ///< readline's abort, which a key bound to nothing runs too: the run goes on
};

/// How undo groups the changes a function makes.
enum class UndoGroup {
  own,     ///< each change is undone on its own
  typing,  ///< characters typed one after another are undone together, as a word typed; a
           ///< count typed before a character is a key between them
};

/// How a function takes the count typed before it.
enum class CountUse {
  none,           ///< it takes none, and acts once whatever the count
  as_typed,       ///< it acts that many times, turned round when negative, or takes the number
  turned_round,   ///< it is the other way's function turned round: it takes the count negated
  whether_typed,  ///< it acts otherwise when a count is typed, whatever its number
};

/// What a function is, apart from what it does.
struct CommandProperties {
  KeyAction action;
  KillRun kill_run = KillRun::ends;
  /// It reads the key typed after it as typed, and acts on it, keeping the count for it:
  /// quoted-insert and the character searches.
  bool reads_next_key = false;
  UndoGroup undo = UndoGroup::own;
  CountUse count = CountUse::as_typed;
};

namespace command_rows {
using enum KeyAction;
using enum KillRun;
using enum CountUse;
/// One row per function, in KeyAction's order.
inline constexpr auto rows = std::to_array<CommandProperties>({
    {self_insert, ends, false, UndoGroup::typing},
    {accept_line, ends, false, UndoGroup::own, none},
    {backward_char, ends, false, UndoGroup::own, turned_round},
    {forward_char},
    {beginning_of_line, ends, false, UndoGroup::own, none},
    {end_of_line, ends, false, UndoGroup::own, none},
    {previous_history},
    {next_history, ends, false, UndoGroup::own, turned_round},
    {backward_delete_char, kills_if_counted},
    {delete_char, kills_if_counted},
    {delete_char_or_eof, kills_if_counted},
    {kill_line, kills},
    {unix_line_discard, kills, false, UndoGroup::own, none},
    {unix_word_rubout, kills},
    {backward_word, ends, false, UndoGroup::own, turned_round},
    {forward_word},
    {backward_kill_word, kills, false, UndoGroup::own, turned_round},
    {kill_word, kills},
    {yank, ends, false, UndoGroup::own, none},
    {undo},
    {transpose_chars},
    {reverse_search_history},
    {abort, keeps, false, UndoGroup::own, none},
    {clear_screen, ends, false, UndoGroup::own, whether_typed},
    {clear_display, ends, false, UndoGroup::own, none},
    {prefix_meta, ends, false, UndoGroup::own, none},
    {transpose_words},
    {upcase_word},
    {downcase_word},
    {capitalize_word},
    {delete_horizontal_space, ends, false, UndoGroup::own, none},
    {backward_kill_line, kills},
    {yank_pop, ends, false, UndoGroup::own, none},
    {set_mark},
    {exchange_point_and_mark, ends, false, UndoGroup::own, none},
    {character_search, ends, true},
    {character_search_backward, ends, true, UndoGroup::own, turned_round},
    {revert_line, ends, false, UndoGroup::own, none},
    {overwrite_mode},
    {quoted_insert, ends, true},
    {beginning_of_history, ends, false, UndoGroup::own, none},
    {end_of_history, ends, false, UndoGroup::own, none},
    {history_search_backward},
    {history_search_forward, ends, false, UndoGroup::own, turned_round},
    {yank_last_arg},
    {yank_nth_arg},
    {forward_search_history},
    {non_incremental_reverse_search_history, ends, false, UndoGroup::own, none},
    {non_incremental_forward_search_history, ends, false, UndoGroup::own, none},
    {kill_whole_line, kills, false, UndoGroup::own, none},
    {digit_argument, ends, false, UndoGroup::own, none},
    {unbound, keeps, false, UndoGroup::own, none},
});

constexpr bool in_order() {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (static_cast<std::size_t>(rows[row].action) != row) return false;
  }
  return true;
}
// A function added to KeyAction needs its row here, in its place; `unbound` stays last.
static_assert(in_order() && static_cast<std::size_t>(unbound) + 1 == rows.size());
}  // namespace command_rows

/// The row of `action`.
constexpr const CommandProperties& properties(KeyAction action) {
  return command_rows::rows[static_cast<std::size_t>(action)];
}

}  // namespace calc
