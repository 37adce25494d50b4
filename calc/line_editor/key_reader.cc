// Keys: the bytes a terminal sends, a byte at a time, turned into keys: the keymap, and the
// reading of control keys, escape sequences, Alt combinations, UTF-8 characters and pastes.
#include "calc/line_editor/key_reader.h"

#include <string_view>

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

using enum KeyAction;
using std::string_view_literals::operator""sv;

// The keys as bash binds them in emacs mode, with the cursor keys of Debian's /etc/inputrc, in
// the forms that xterm and its kin, rxvt, st and the Linux console send. ESC is written \033,
// since a letter after \x1b would be read as a hex digit of it.
constexpr KeyBinding bindings[] = {
    // Control keys; the others do nothing.
    {"\x01", beginning_of_line},       // Ctrl-A
    {"\x02", backward_char},           // Ctrl-B
    {"\x04", delete_char_or_eof},      // Ctrl-D
    {"\x05", end_of_line},             // Ctrl-E
    {"\x06", forward_char},            // Ctrl-F
    {"\x07", abort},                   // Ctrl-G
    {"\x08", backward_delete_char},    // Ctrl-H, which some terminals' Backspace sends
    {"\n", accept_line},               // Ctrl-J
    {"\x0b", kill_line},               // Ctrl-K
    {"\x0c", clear_screen},            // Ctrl-L
    {"\r", accept_line},               // Enter, Ctrl-M
    {"\x0e", next_history},            // Ctrl-N
    {"\x10", previous_history},        // Ctrl-P
    {"\x12", reverse_search_history},  // Ctrl-R
    {"\x14", transpose_chars},         // Ctrl-T
    {"\x15", unix_line_discard},       // Ctrl-U
    {"\x17", unix_word_rubout},        // Ctrl-W
    {"\x18\x15", undo},                // Ctrl-X Ctrl-U
    {"\x18\x07", abort},               // Ctrl-X Ctrl-G
    {"\x18\x7f", backward_kill_line},  // Ctrl-X Backspace
    {"\x18\x08", backward_kill_line},  // Ctrl-X Ctrl-H, where Backspace sends Ctrl-H
    {"\x19", yank},                    // Ctrl-Y
    {"\x1f", undo},                    // Ctrl-_
    {"\x7f", backward_delete_char},    // Backspace
    // Escape pressed alone, known by the pause after it.
    {"\033", prefix_meta},
    // Keys pressed with Alt, which come as ESC and the key.
    {"\033b", backward_word},          // Alt-B
    {"\033f", forward_word},           // Alt-F
    {"\033d", kill_word},              // Alt-D
    {"\033\x7f", backward_kill_word},  // Alt-Backspace
    {"\033\x08", backward_kill_word},  // Alt-Ctrl-H, Alt-Backspace where Backspace sends Ctrl-H
    // Words swapped and their case changed, spaces deleted, and the kill ring walked.
    {"\033t", transpose_words},           // Alt-T
    {"\033u", upcase_word},               // Alt-U
    {"\033l", downcase_word},             // Alt-L
    {"\033c", capitalize_word},           // Alt-C
    {"\033\\", delete_horizontal_space},  // Alt-\ (backslash)
    {"\033\x0c", clear_display},          // Alt-Ctrl-L
    {"\033y", yank_pop},                  // Alt-Y
    // The cursor keys, after ESC [ and, in the keypad's application mode, after ESC O.
    {"\033[A", previous_history},  // Up
    {"\033OA", previous_history},
    {"\033[B", next_history},  // Down
    {"\033OB", next_history},
    {"\033[C", forward_char},  // Right
    {"\033OC", forward_char},
    {"\033[D", backward_char},  // Left
    {"\033OD", backward_char},
    {"\033[H", beginning_of_line},  // Home
    {"\033OH", beginning_of_line},
    {"\033[1~", beginning_of_line},  // Home as the Linux console and rxvt send it
    {"\033[7~", beginning_of_line},
    {"\033[F", end_of_line},  // End
    {"\033OF", end_of_line},
    {"\033[4~", end_of_line},  // End as the Linux console and rxvt send it
    {"\033[8~", end_of_line},
    {"\033[3~", delete_char},  // Delete
    {"\033[P", delete_char},   // st's Delete
    // Right and Left with Ctrl, as xterm and rxvt send them, and with Alt, as ESC before the
    // key's own sequence, move by word.
    {"\033[1;5C", forward_word},  // Ctrl-Right
    {"\033[5C", forward_word},
    {"\033Oc", forward_word},
    {"\033[1;5D", backward_word},  // Ctrl-Left
    {"\033[5D", backward_word},
    {"\033Od", backward_word},
    {"\033\033[C", forward_word},   // Alt-Right
    {"\033\033[D", backward_word},  // Alt-Left
    // Alt-Right and Alt-Left as xterm sends them, and Ctrl-Delete, as readline binds them.
    {"\033[1;3C", forward_word},
    {"\033[1;3D", backward_word},
    {"\033[3;5~", kill_word},  // Ctrl-Delete
    // The mark, searches for a character, revert, overwriting, quoting and abort.
    {"\0"sv, set_mark},                       // Ctrl-Space, Ctrl-@
    {"\033 ", set_mark},                      // Alt-Space
    {"\x18\x18", exchange_point_and_mark},    // Ctrl-X Ctrl-X
    {"\x1d", character_search},               // Ctrl-]
    {"\033\x1d", character_search_backward},  // Alt-Ctrl-]
    {"\033r", revert_line},                   // Alt-R
    {"\033\x12", revert_line},                // Alt-Ctrl-R
    {"\033[2~", overwrite_mode},              // Insert
    {"\033[4h", overwrite_mode},              // st's Insert
    {"\x11", quoted_insert},                  // Ctrl-Q, when the terminal's flow control lets it by
    {"\x16", quoted_insert},                  // Ctrl-V
    {"\033\x07", abort},                      // Alt-Ctrl-G
    // The history beyond Up and Down, with Page Up and Page Down as Debian's /etc/inputrc
    // offers them.
    {"\033<", beginning_of_history},       // Alt-<
    {"\033>", end_of_history},             // Alt->
    {"\033[5~", history_search_backward},  // Page Up
    {"\033[6~", history_search_forward},   // Page Down
    {"\033.", yank_last_arg},              // Alt-.
    {"\033_", yank_last_arg},              // Alt-_
    {"\033\x19", yank_nth_arg},            // Alt-Ctrl-Y
    // Ctrl-S reaches the program only where the terminal's flow control is off (stty -ixon);
    // the raw mode leaves that as it finds it.
    {"\x13", forward_search_history},
    {"\033p", non_incremental_reverse_search_history},  // Alt-P
    {"\033n", non_incremental_forward_search_history},  // Alt-N
    // Escape at a Windows console, which windows_keys.cc sends as the kitty keyboard protocol's
    // Escape. A terminal sends that only to a program that asks for the protocol, which this one
    // never does, so at a terminal Escape stays readline's prefix for Alt.
    {"\033[27u", kill_whole_line},
    // A count for the key after it: Alt with the digits, and with a minus.
    {"\0330", digit_argument},
    {"\0331", digit_argument},
    {"\0332", digit_argument},
    {"\0333", digit_argument},
    {"\0334", digit_argument},
    {"\0335", digit_argument},
    {"\0336", digit_argument},
    {"\0337", digit_argument},
    {"\0338", digit_argument},
    {"\0339", digit_argument},
    {"\033-", digit_argument},
};

constexpr std::optional<KeyAction> binding(std::string_view keys) {
  for (const KeyBinding& row : bindings) {
    if (row.keys == keys) return row.action;
  }
  return std::nullopt;
}

// A control key bound to nothing alone that begins longer keys, as Ctrl-X does.
constexpr bool is_prefix(char byte) {
  const std::string_view alone(&byte, 1);
  if (binding(alone)) return false;
  for (const KeyBinding& row : bindings) {
    if (row.keys.size() > 1 && row.keys.starts_with(alone)) return true;
  }
  return false;
}

constexpr char escape = 0x1B;
constexpr std::string_view lone_escape = "\x1b";
constexpr std::size_t kept_parameters = 4;  // more than any sequence the keymap holds
constexpr std::string_view paste_start_marker = "\x1b[200~";
constexpr std::string_view paste_end_marker = "\x1b[201~";

bool is_control(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

bool is_parameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}

bool is_intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

bool is_final(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

std::span<const KeyBinding> keymap() {
  return bindings;
}

void KeyReader::take(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::ground:
      take_in_ground(value);
      return;
    case State::prefix:
      take_in_prefix(value);
      return;
    case State::escape:
      take_in_escape(value);
      return;
    case State::after_lone_escape:
      take_after_lone_escape(value);
      return;
    case State::paste_end:
      take_in_paste_end(value);
      return;
    case State::control_sequence:
      take_in_control_sequence(value);
      return;
    case State::single_shift:
      take_in_single_shift(value);
      return;
    case State::linux_function:
      state_ = State::ground;
      if (is_final(value)) {
        end_sequence(value);
      } else {
        take_in_ground(value);  // cut short: the byte counts as itself
      }
      return;
    case State::mouse_report:
      if (--remaining_ == 0) state_ = State::ground;
      return;
    case State::character:
      take_in_character(value);
      return;
    case State::verbatim:
      take_verbatim(value);
      return;
  }
}

std::optional<Key> KeyReader::next_key() {
  if (ready_.empty()) return std::nullopt;
  Key key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

void KeyReader::pause() {
  if (state_ == State::mouse_report) state_ = State::ground;  // cut short: st's Ctrl-Delete
  if (state_ != State::escape) return;
  add_bound(lone_escape);
  // Escape twice, together or with a pause between, is no lone Escape: the key after it acts
  // as itself, as readline takes Escape Escape for a key of its own.
  state_ = with_alt_ || after_lone_escape_ ? State::ground : State::after_lone_escape;
}

void KeyReader::end_escape() {
  if (state_ == State::after_lone_escape) state_ = State::ground;
}

void KeyReader::take_in_ground(unsigned char byte) {
  with_alt_ = false;
  after_lone_escape_ = false;
  if (in_paste_) {
    take_in_paste(byte);
    return;
  }
  if (byte == escape) {
    state_ = State::escape;
    return;
  }
  if (is_control(byte)) {
    take_control(byte);
    return;
  }
  if (byte < 0x80 || !begin_character(byte)) {
    add(self_insert, std::string(1, static_cast<char>(byte)));
  }
}

void KeyReader::take_control(unsigned char byte) {
  // Tab separates values as a space does, so that tab-separated values, typed or pasted, are
  // read as they are from a pipe.
  if (byte == '\t') {
    add(self_insert, " ");
    return;
  }
  keys_.assign(1, static_cast<char>(byte));
  if (is_prefix(keys_[0])) {
    state_ = State::prefix;
    return;
  }
  add_key(keys_);
}

void KeyReader::take_in_prefix(unsigned char byte) {
  state_ = State::ground;
  keys_ += static_cast<char>(byte);
  // A byte that completes no binding with the prefix is taken with it, and both are one key
  // bound to nothing, as readline takes them.
  add_key(keys_);
}

void KeyReader::take_in_escape(unsigned char byte) {
  if (byte == '[') {
    begin_sequence(State::control_sequence, byte);
  } else if (byte == 'O') {
    begin_sequence(State::single_shift, byte);
  } else if (byte == escape) {
    with_alt_ = true;  // Alt with a key whose own sequence follows, such as Alt-Left
  } else if (byte >= 0x80) {
    // Alt with a character: taken whole, and bound to nothing.
    state_ = State::ground;
    if (begin_character(byte)) {
      with_alt_ = true;
    } else {
      add(unbound);
    }
  } else {
    // Alt with a key: one key, which does nothing unless it is bound (Alt-Enter is not).
    state_ = State::ground;
    if (!add_alt(byte)) add(unbound);
  }
}

// Escape pressed alone, then a key: the Alt key when it has an Alt binding, as terminals whose Alt
// sends no Escape need; `[` or `O`, a key's sequence parted from its Escape by a slow link;
// otherwise the key itself.
void KeyReader::take_after_lone_escape(unsigned char byte) {
  state_ = State::ground;
  if (byte == '[' || byte == 'O') {
    take_in_escape(byte);
    return;
  }
  if (add_alt(byte)) return;
  take_in_ground(byte);
  // A key's own sequence: Left and Right are then Alt-Left and Alt-Right (see `end_sequence`).
  if (state_ == State::escape) after_lone_escape_ = true;
}

void KeyReader::take_in_control_sequence(unsigned char byte) {
  if (keys_.size() == 2 && !unusual_) {
    if (byte == '[') {
      state_ = State::linux_function;
      keys_ += static_cast<char>(byte);
      return;
    }
    if (byte == 'M') {
      state_ = State::mouse_report;
      remaining_ = 3;
      return;
    }
  }
  if (is_parameter(byte)) {
    add_parameter(byte);
    return;
  }
  // rxvt ends its Shift keys with '$', which is otherwise an intermediate byte.
  if (is_intermediate(byte) && byte != '$') {
    unusual_ = true;
    return;
  }
  state_ = State::ground;
  if (is_final(byte) || byte == '$') {
    end_sequence(byte);
  } else {
    take_in_ground(byte);  // a byte no sequence may hold cuts it short and counts as itself
  }
}

void KeyReader::take_in_single_shift(unsigned char byte) {
  // A modifier may come before the key, as in ESC O 5 P.
  if (is_parameter(byte)) {
    add_parameter(byte);
    return;
  }
  state_ = State::ground;
  if (is_final(byte)) {
    end_sequence(byte);
  } else {
    take_in_ground(byte);
  }
}

void KeyReader::take_in_character(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    // A character cut short: its bytes as typed, then the byte that cut it as itself.
    state_ = State::ground;
    if (with_alt_) {
      add(unbound);
    } else {
      add_bytes_as_typed();
    }
    take_in_ground(byte);
    return;
  }
  character_ += static_cast<char>(byte);
  code_point_ = (code_point_ << 6) | (byte & 0x3FU);
  if (--remaining_ > 0) return;
  state_ = State::ground;
  if (with_alt_) {
    add(unbound);
    return;
  }
  // An over-long form, a surrogate or a value beyond Unicode is no character.
  if (!is_well_formed(code_point_, character_.size())) {
    add_bytes_as_typed();
    return;
  }
  // A C1 control is a control key, and a terminal might act on it when the line is shown.
  if (code_point_ < 0xA0) return;
  add(self_insert, character_);
}

// A paste's text goes into the line as typed text: a tab as a space, a line break as Enter, so
// that pasted lines are entered one by one, and no other control character, nor any sequence,
// acts as a key. Its ESC may begin the end marker.
void KeyReader::take_in_paste(unsigned char byte) {
  if (byte == escape) {
    state_ = State::paste_end;
    paste_end_matched_ = 1;
  } else if (byte == '\t' || byte == '\r' || byte == '\n') {
    take_control(byte);
  } else if (is_control(byte)) {
    return;
  } else if (byte < 0x80 || !begin_character(byte)) {
    add(self_insert, std::string(1, static_cast<char>(byte)));
  }
}

void KeyReader::take_in_paste_end(unsigned char byte) {
  if (static_cast<char>(byte) == paste_end_marker[paste_end_matched_]) {
    if (++paste_end_matched_ < paste_end_marker.size()) return;
    state_ = State::ground;
    in_paste_ = false;
    return;
  }
  // No end marker after all: the bytes after its ESC are text.
  state_ = State::ground;
  for (char text : paste_end_marker.substr(1, paste_end_matched_ - 1)) {
    add(self_insert, std::string(1, text));
  }
  take_in_ground(byte);
}

// The key after quoted-insert or a character search: its first byte as typed, as readline
// reads one, or the UTF-8 character that the byte begins. The rest of a sequence, as of Left
// after Ctrl-V, then comes as characters typed, as in readline.
void KeyReader::take_verbatim(unsigned char byte) {
  state_ = State::ground;
  with_alt_ = false;
  after_lone_escape_ = false;
  if (byte < 0x80 || !begin_character(byte)) {
    add(self_insert, std::string(1, static_cast<char>(byte)));
  }
}

bool KeyReader::begin_character(unsigned char byte) {
  const Utf8Lead lead = utf8_lead(byte);
  if (lead.length < 2) return false;
  state_ = State::character;
  remaining_ = lead.length - 1;
  code_point_ = lead.bits;
  character_.assign(1, static_cast<char>(byte));
  return true;
}

void KeyReader::add_parameter(unsigned char byte) {
  if (keys_.size() - 2 < kept_parameters) {
    keys_ += static_cast<char>(byte);
  } else {
    unusual_ = true;
  }
}

// The sequence is whole: it is looked up in the keymap.
void KeyReader::end_sequence(unsigned char final_byte) {
  keys_ += static_cast<char>(final_byte);
  if (unusual_) {
    add(unbound);  // no key sends it: read whole, and bound to nothing
    return;
  }
  // After Escape pressed alone, Left and Right (after ESC [ or ESC O) are Alt-Left and
  // Alt-Right, as readline takes that Escape as Alt for the key after it.
  const std::optional<KeyAction> action = binding(keys_);
  if (after_lone_escape_ && (action == backward_char || action == forward_char)) {
    add_bound(std::string("\x1b\x1b[") + static_cast<char>(final_byte));
    return;
  }
  // ESC before a key's own sequence is Alt with the key.
  if (with_alt_) {
    add_key(std::string(lone_escape) + keys_);
    return;
  }
  if (keys_ == paste_start_marker) {
    in_paste_ = true;
    return;
  }
  add_key(keys_);
}

// Alt with a key: ESC and the key. Alt with a capital letter is Alt with the small one, as
// readline runs the binding of Meta with the lowercase letter for Meta with the uppercase one.
bool KeyReader::add_alt(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
  // Built a byte at a time: g++ 12 warns falsely (-Wrestrict) of an assign from the constant.
  keys_.assign(1, static_cast<char>(escape));
  keys_ += static_cast<char>(byte);
  return add_bound(keys_);
}

void KeyReader::begin_sequence(State state, unsigned char introducer) {
  state_ = state;
  keys_.assign(1, static_cast<char>(escape));
  keys_ += static_cast<char>(introducer);
  unusual_ = false;
}

void KeyReader::add(KeyAction action, std::string character, bool with_alt) {
  ready_.push_back(Key{action, std::move(character), with_alt});
}

bool KeyReader::add_bound(std::string_view keys) {
  const std::optional<KeyAction> action = binding(keys);
  // Escape and a key, not a sequence that begins with ESC [ or ESC O.
  const bool with_alt = keys.size() > 1 && keys[0] == escape && keys[1] != '[' && keys[1] != 'O';
  // A count's key tells its digit or minus.
  if (action) add(*action, action == digit_argument ? std::string(1, keys.back()) : "", with_alt);
  if (action && reads_next_key(*action)) state_ = State::verbatim;
  return action.has_value();
}

// A whole key: bound, or else bound to nothing.
void KeyReader::add_key(std::string_view keys) {
  if (!add_bound(keys)) add(unbound);
}

void KeyReader::add_bytes_as_typed() {
  for (char byte : character_) add(self_insert, std::string(1, byte));
}

}  // namespace calc
