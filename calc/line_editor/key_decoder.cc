// The key decoder: a terminal's bytes, a byte at a time, turned into keys: control bytes, Alt,
// escape sequences, UTF-8 characters, pastes, and the pauses that tell an Escape pressed alone.
//
// The sequences it reads (ESC written as ESC, the modifiers as xterm's parameter M, 2 to 8,
// one more than Shift 1, Alt 2, Ctrl 4 added):
//   ESC [ A, ESC [ B, ESC [ C, ESC [ D     Up, Down, Right, Left
//   ESC O A, ESC O B, ESC O C, ESC O D     the same in the keypad's application mode
//   ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~ Home (xterm; application mode; Linux, screen, tmux;
//                                          rxvt)
//   ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~ End, the same way
//   ESC [ 2 ~, ESC [ 4 h                   Insert (st's is ESC [ 4 h)
//   ESC [ 3 ~, ESC [ P                     Delete (st's is ESC [ P)
//   ESC [ 5 ~, ESC [ 6 ~                   Page Up, Page Down
//   ESC O P, ESC O Q, ESC O R, ESC O S     F1 to F4
//   ESC [ 1 1 ~ to ESC [ 1 5 ~             F1 to F5 as rxvt sends them
//   ESC [ [ A to ESC [ [ E                 F1 to F5 as the Linux console sends them
//   ESC [ 1 7 ~ to ESC [ 2 1 ~             F6 to F10
//   ESC [ 2 3 ~, ESC [ 2 4 ~               F11, F12
//   ESC [ Z                                Shift-Tab
//   ESC [ 5 C, ESC [ 5 D, ESC O c, ESC O d Ctrl-Right, Ctrl-Left (older xterm; rxvt)
//   ESC O a, ESC O b                       Ctrl-Up, Ctrl-Down (rxvt)
//   ESC [ a, ESC [ b, ESC [ c, ESC [ d     Shift with Up, Down, Right, Left (rxvt)
//   ESC [ N $                              rxvt's Shift with the key of ESC [ N ~
//   ESC [ 1 ; M X                          xterm's key of ESC O X (X one of A B C D H F P Q R
//                                          S) with the modifiers of M
//   ESC [ N ; M ~                          the key of ESC [ N ~ with the modifiers of M
//   ESC [ 2 0 0 ~ ... ESC [ 2 0 1 ~        a bracketed paste
//   ESC [ M and three bytes                an X10 mouse report, ignored; ESC [ M followed by a
//                                          pause is st's Ctrl-Delete, ignored too
//   ESC and a key, ESC and a sequence      Alt with the key
// Any other sequence of ESC [ or ESC O (parameter bytes, intermediate bytes, a final byte) is
// read whole, and is `KeyName::unknown`.
#include "calc/line_editor/key_decoder.h"

#include <optional>
#include <string_view>
#include <utility>

#include "calc/line_editor/text_columns.h"

namespace calc {
namespace {

using enum KeyName;

// A row of the decoder's table: a sequence's bytes after its ESC, and the key it is.
struct SequenceRow {
  std::string_view sequence;
  KeyName key;
  unsigned modifiers;
};

constexpr unsigned none = modifier::none;
constexpr unsigned shift = modifier::shift;
constexpr unsigned ctrl = modifier::ctrl;

constexpr SequenceRow sequences[] = {
    {"[A", up, none},          {"[B", down, none},       {"[C", right, none},
    {"[D", left, none},        {"OA", up, none},         {"OB", down, none},
    {"OC", right, none},       {"OD", left, none},       {"[H", home, none},
    {"OH", home, none},        {"[1~", home, none},      {"[7~", home, none},
    {"[F", end, none},         {"OF", end, none},        {"[4~", end, none},
    {"[8~", end, none},        {"[2~", insert, none},    {"[4h", insert, none},
    {"[3~", delete_key, none}, {"[P", delete_key, none}, {"[5~", page_up, none},
    {"[6~", page_down, none},  {"OP", f1, none},         {"OQ", f2, none},
    {"OR", f3, none},          {"OS", f4, none},         {"[11~", f1, none},
    {"[12~", f2, none},        {"[13~", f3, none},       {"[14~", f4, none},
    {"[15~", f5, none},        {"[[A", f1, none},        {"[[B", f2, none},
    {"[[C", f3, none},         {"[[D", f4, none},        {"[[E", f5, none},
    {"[17~", f6, none},        {"[18~", f7, none},       {"[19~", f8, none},
    {"[20~", f9, none},        {"[21~", f10, none},      {"[23~", f11, none},
    {"[24~", f12, none},       {"[Z", tab, shift},       {"[5C", right, ctrl},
    {"[5D", left, ctrl},       {"Oc", right, ctrl},      {"Od", left, ctrl},
    {"Oa", up, ctrl},          {"Ob", down, ctrl},       {"[a", up, shift},
    {"[b", down, shift},       {"[c", right, shift},     {"[d", left, shift},
};

constexpr std::optional<SequenceRow> find_sequence(std::string_view sequence) {
  for (const SequenceRow& row : sequences) {
    if (row.sequence == sequence) return row;
  }
  return std::nullopt;
}

constexpr char esc = 0x1B;                  // ESC, the byte
constexpr std::size_t kept_parameters = 4;  // more than any sequence of the table holds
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

// xterm's modifier parameter, 2 to 8, as the modifiers' bits; none for any other.
std::optional<unsigned> modifiers_of(char parameter) {
  if (parameter < '2' || parameter > '8') return std::nullopt;
  return static_cast<unsigned>(parameter - '1');
}

// The key of a whole sequence, from its ESC: a row of the table, or a row's key with xterm's
// modifier parameter, `ESC [ 1 ; M X` for the key of `ESC O X`, `ESC [ N ; M ~` for that of
// `ESC [ N ~`, and rxvt's `ESC [ N $` for that of `ESC [ N ~` with Shift.
KeyPress key_of_sequence(std::string_view sequence) {
  const std::string_view body = sequence.substr(1);
  if (const std::optional<SequenceRow> row = find_sequence(body)) {
    return {row->key, row->modifiers, {}};
  }
  const char final_byte = body.back();
  const std::string_view parameters = body.substr(1, body.size() - 2);
  std::optional<SequenceRow> row;
  std::optional<unsigned> modifiers;
  if (body[0] == '[' && final_byte == '$') {
    row = find_sequence("[" + std::string(parameters) + "~");
    modifiers = shift;
  } else if (const auto semicolon = parameters.find(';'); body[0] == '[' &&
                                                          semicolon != std::string_view::npos &&
                                                          semicolon + 2 == parameters.size()) {
    modifiers = modifiers_of(parameters.back());
    const std::string_view number = parameters.substr(0, semicolon);
    if (final_byte == '~') {
      row = find_sequence("[" + std::string(number) + "~");
    } else if (number == "1") {
      row = find_sequence(std::string("O") + final_byte);
    }
  }
  if (!row || !modifiers || row->modifiers != none) return {unknown, none, {}};
  return {row->key, *modifiers, {}};
}

}  // namespace

KeyPress key_of_byte(unsigned char byte) {
  switch (byte) {
    case esc:
      return {KeyName::escape, none, {}};
    case '\t':
      return {tab, none, {}};
    case '\r':
      return {enter, none, {}};
    case 0x7F:
      return {backspace, none, {}};
    default:
      break;
  }
  if (byte >= 0x20) return {character, none, std::string(1, static_cast<char>(byte))};
  auto sign = static_cast<char>(byte + 0x40);
  if (sign >= 'A' && sign <= 'Z') sign = static_cast<char>(sign - 'A' + 'a');
  return {character, ctrl, std::string(1, sign)};
}

void KeyDecoder::take(char byte, std::vector<KeyPress>& keys) {
  keys_ = &keys;
  const auto value = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::ground:
      take_in_ground(value);
      return;
    case State::one_byte:
      state_ = State::ground;
      add(key_of_byte(value));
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

void KeyDecoder::pause(std::vector<KeyPress>& keys) {
  keys_ = &keys;
  if (state_ == State::mouse_report) state_ = State::ground;  // cut short: st's Ctrl-Delete
  if (state_ != State::escape) return;
  add({KeyName::escape, none, {}});
  // Escape twice, together or with a pause between, is no lone Escape: the key after it acts
  // as itself, as readline takes Escape Escape for a key of its own.
  state_ = with_alt_ || after_lone_escape_ ? State::ground : State::after_lone_escape;
}

void KeyDecoder::end_escape() {
  if (state_ == State::after_lone_escape) state_ = State::ground;
}

void KeyDecoder::take_in_ground(unsigned char byte) {
  with_alt_ = false;
  after_lone_escape_ = false;
  if (in_paste_) {
    take_in_paste(byte);
    return;
  }
  if (byte == esc) {
    state_ = State::escape;
    return;
  }
  if (is_control(byte)) {
    add(key_of_byte(byte));
    return;
  }
  if (byte < 0x80 || !begin_character(byte)) add_character(std::string(1, static_cast<char>(byte)));
}

void KeyDecoder::take_in_escape(unsigned char byte) {
  if (byte == '[') {
    begin_sequence(State::control_sequence, byte);
  } else if (byte == 'O') {
    begin_sequence(State::single_shift, byte);
  } else if (byte == esc) {
    with_alt_ = true;  // Alt with a key whose own sequence follows, such as Alt-Left
  } else if (byte >= 0x80) {
    // Alt with a character, whose bytes are taken whole; with a byte that begins none, no key
    // sends it.
    state_ = State::ground;
    if (begin_character(byte)) {
      with_alt_ = true;
    } else {
      add({unknown, none, {}});
    }
  } else {
    // Alt with a key of one byte, even a control byte.
    state_ = State::ground;
    KeyPress key = key_of_byte(byte);
    key.modifiers |= modifier::alt;
    add(std::move(key));
  }
}

// Escape pressed alone, then a key: `[` or `O`, a key's sequence parted from its Escape by a
// slow link; otherwise the key, marked as coming after a lone Escape, which the keymap reads as
// Alt with it where that is bound, as terminals whose Alt sends no Escape need.
void KeyDecoder::take_after_lone_escape(unsigned char byte) {
  state_ = State::ground;
  if (byte == '[' || byte == 'O') {
    take_in_escape(byte);
    return;
  }
  if (byte < 0x80 && byte != esc) {
    KeyPress key = key_of_byte(byte);
    key.after_lone_escape = true;
    add(std::move(key));
    return;
  }
  take_in_ground(byte);
  // A key's own sequence: its key comes after the lone Escape (see `end_sequence`).
  if (state_ == State::escape) after_lone_escape_ = true;
}

void KeyDecoder::take_in_control_sequence(unsigned char byte) {
  if (sequence_.size() == 2 && !unusual_) {
    if (byte == '[') {
      state_ = State::linux_function;
      sequence_ += static_cast<char>(byte);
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

void KeyDecoder::take_in_single_shift(unsigned char byte) {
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

void KeyDecoder::take_in_character(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {
    // A character cut short: its bytes as typed, then the byte that cut it as itself.
    state_ = State::ground;
    if (with_alt_) {
      add({unknown, none, {}});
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
  // An over-long form, a surrogate or a value beyond Unicode is no character.
  const bool well_formed = is_well_formed(code_point_, character_.size());
  if (with_alt_) {
    if (well_formed && code_point_ >= 0xA0) {
      add({character, modifier::alt, character_});
    } else {
      add({unknown, none, {}});
    }
    return;
  }
  if (!well_formed) {
    add_bytes_as_typed();
    return;
  }
  // A C1 control is a control key, and a terminal might act on it when the line is shown.
  if (code_point_ < 0xA0) return;
  add_character(character_);
}

// A paste's text: its characters, a tab and a line break as the keys they are, and no other
// control character, nor any sequence. Its ESC may begin the end marker.
void KeyDecoder::take_in_paste(unsigned char byte) {
  if (byte == esc) {
    state_ = State::paste_end;
    paste_end_matched_ = 1;
  } else if (byte == '\t' || byte == '\r' || byte == '\n') {
    add(key_of_byte(byte));
  } else if (is_control(byte)) {
    return;
  } else if (byte < 0x80 || !begin_character(byte)) {
    add_character(std::string(1, static_cast<char>(byte)));
  }
}

void KeyDecoder::take_in_paste_end(unsigned char byte) {
  if (static_cast<char>(byte) == paste_end_marker[paste_end_matched_]) {
    if (++paste_end_matched_ < paste_end_marker.size()) return;
    state_ = State::ground;
    in_paste_ = false;
    return;
  }
  // No end marker after all: the bytes after its ESC are text.
  state_ = State::ground;
  for (char text : paste_end_marker.substr(1, paste_end_matched_ - 1)) {
    add_character(std::string(1, text));
  }
  take_in_ground(byte);
}

// The key after quoted-insert or a character search: its first byte as typed, as readline
// reads one, or the UTF-8 character that the byte begins. The rest of a sequence, as of Left
// after Ctrl-V, then comes as characters typed, as in readline.
void KeyDecoder::take_verbatim(unsigned char byte) {
  state_ = State::ground;
  with_alt_ = false;
  after_lone_escape_ = false;
  if (byte < 0x80 || !begin_character(byte)) add_character(std::string(1, static_cast<char>(byte)));
}

bool KeyDecoder::begin_character(unsigned char byte) {
  const Utf8Lead lead = utf8_lead(byte);
  if (lead.length < 2) return false;
  state_ = State::character;
  remaining_ = lead.length - 1;
  code_point_ = lead.bits;
  character_.assign(1, static_cast<char>(byte));
  return true;
}

void KeyDecoder::add_parameter(unsigned char byte) {
  if (sequence_.size() - 2 < kept_parameters) {
    sequence_ += static_cast<char>(byte);
  } else {
    unusual_ = true;
  }
}

// The sequence is whole: its key, with Alt when ESC came before it.
void KeyDecoder::end_sequence(unsigned char final_byte) {
  sequence_ += static_cast<char>(final_byte);
  if (!unusual_ && !with_alt_ && sequence_ == paste_start_marker) {
    in_paste_ = true;
    return;
  }
  KeyPress key = unusual_ ? KeyPress{unknown, none, {}} : key_of_sequence(sequence_);
  // ESC before a key's sequence is Alt with the key; no key sends ESC before a key that has
  // Alt already. Nor does readline bind ESC ESC O, Alt with a key of the keypad's application
  // mode (Debian's /etc/inputrc has Alt-Left as ESC ESC [ D): it is bound to nothing, but after
  // Escape pressed alone, where the Escape before the key's own sequence makes it Alt.
  if (with_alt_ && key.name != unknown) {
    const bool keypad = sequence_[1] == 'O' && !after_lone_escape_;
    if ((key.modifiers & modifier::alt) != 0 || keypad) {
      key = {unknown, none, {}};
    } else {
      key.modifiers |= modifier::alt;
    }
  }
  key.after_lone_escape = after_lone_escape_;
  add(std::move(key));
}

void KeyDecoder::begin_sequence(State state, unsigned char introducer) {
  state_ = state;
  sequence_.assign(1, esc);
  sequence_ += static_cast<char>(introducer);
  unusual_ = false;
}

void KeyDecoder::add(KeyPress key) {
  keys_->push_back(std::move(key));
}

void KeyDecoder::add_character(std::string text) {
  add({character, none, std::move(text)});
}

void KeyDecoder::add_bytes_as_typed() {
  for (char byte : character_) add_character(std::string(1, byte));
}

}  // namespace calc
