// The key reader: the keys the decoder reads from a terminal's bytes, or a Windows console
// gives, looked up in the keymap: the Escape and Ctrl-X prefixes, the key after a lone Escape,
// Tab as a space, and the key quoted after quoted-insert.
#include "calc/line_editor/key_reader.h"

#include <utility>

namespace calc {
namespace {

// The byte a key sends alone, which quoted-insert puts in the line: none for a key that sends
// a sequence.
std::string typed_byte(const KeyPress& key) {
  switch (key.name) {
    case KeyName::character:
      if ((key.modifiers & modifier::ctrl) == 0) return key.character;
      if (key.character.size() != 1) return {};
      // Ctrl takes 64 from the capital's code, as a terminal sends it.
      return std::string(1, static_cast<char>((key.character[0] & ~0x20) - 0x40));
    case KeyName::escape:
      return "\x1b";
    case KeyName::tab:
      return "\t";
    case KeyName::enter:
      return "\r";
    case KeyName::backspace:
      return "\x7f";
    default:
      return {};
  }
}

}  // namespace

void KeyReader::take(char byte) {
  decoder_.take(byte, pressed_);
  act_on_pressed();
}

void KeyReader::pause() {
  decoder_.pause(pressed_);
  act_on_pressed();
}

// A console's key: after quoted-insert, its byte as typed; else the console's own keys first.
void KeyReader::take(const KeyPress& key) {
  const bool quoted = decoder_.reads_verbatim();
  decoder_.read_as_usual();
  if (quoted) {
    // A key that types nothing of its own, such as an arrow, puts nothing in the line.
    std::string typed = typed_byte(key);
    const KeyAction action = typed.empty() ? KeyAction::unbound : KeyAction::self_insert;
    add(action, std::move(typed));
    return;
  }
  if (keymap_ == Keymap::standard) {
    if (const std::optional<KeyAction> action = find_console_binding(key)) {
      add_bound(*action, key, false);
      return;
    }
  }
  act_on(terminal_form(key));
}

std::optional<Key> KeyReader::next_key() {
  if (ready_.empty()) return std::nullopt;
  Key key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

bool KeyReader::read_verbatim() {
  if (decoder_.begun() || !ready_.empty()) return false;
  decoder_.read_verbatim();
  return true;
}

void KeyReader::act_on_pressed() {
  // A key that begins another keymap, or reads the key after it, is the last the byte makes.
  for (const KeyPress& key : pressed_) act_on(key);
  pressed_.clear();
}

void KeyReader::act_on(const KeyPress& key) {
  if (keymap_ != Keymap::standard) {
    // A key that completes no binding with the prefix is taken with it, and both are one key
    // bound to nothing, as readline takes them.
    add_found(find_binding(std::exchange(keymap_, Keymap::standard), key), key, false);
    return;
  }
  if (key.name == KeyName::unknown) {
    add(KeyAction::unbound);  // no key sends it: read whole, and bound to nothing
    return;
  }
  const bool with_alt = (key.modifiers & modifier::alt) != 0;
  // Alt with a key, or the key after Escape pressed alone where Alt with it is bound.
  if (with_alt || key.after_lone_escape) {
    if (const std::optional<KeyAction> action = find_binding(Keymap::escape, key)) {
      add_bound(*action, key, true);
      return;
    }
    if (with_alt) {
      add(KeyAction::unbound);  // Alt with a key, which does nothing unless it is bound
      return;
    }
  }
  if (key.modifiers == modifier::none) {
    if (key.name == KeyName::character) {
      add(KeyAction::self_insert, key.character);
      return;
    }
    // Tab separates values as a space does, so that tab-separated values, typed or pasted, are
    // read as they are from a pipe.
    if (key.name == KeyName::tab) {
      add(KeyAction::self_insert, " ");
      return;
    }
  }
  if (const std::optional<Keymap> keymap = keymap_after(key)) {
    keymap_ = *keymap;
    decoder_.read_one_byte();  // readline reads the next byte as the key after the prefix
    return;
  }
  add_found(find_binding(Keymap::standard, key), key, false);
}

// A whole key: bound, or else bound to nothing.
void KeyReader::add_found(std::optional<KeyAction> action, const KeyPress& key, bool with_alt) {
  if (action) {
    add_bound(*action, key, with_alt);
  } else {
    add(KeyAction::unbound);
  }
}

void KeyReader::add(KeyAction action, std::string character, bool with_alt) {
  ready_.push_back(Key{action, std::move(character), with_alt});
}

// A count's key tells its digit or minus; a key that reads the key after it has the decoder
// read that as typed.
void KeyReader::add_bound(KeyAction action, const KeyPress& key, bool with_alt) {
  add(action, action == KeyAction::digit_argument ? key.character : std::string(), with_alt);
  if (reads_next_key(action)) decoder_.read_verbatim();
}

}  // namespace calc
