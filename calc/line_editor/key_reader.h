// The key reader: the keys pressed at a terminal or a Windows console, through the keymap, into
// the editing functions the line editor runs.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/line_editor/key_decoder.h"
#include "calc/line_editor/key_press.h"
#include "calc/line_editor/keymap.h"

namespace calc {

/// A key: its action, and for `self_insert` the character's bytes: one UTF-8 character, or one
/// byte that begins none, kept as typed; for `digit_argument`, the digit or the minus.
struct Key {
  KeyAction action;
  std::string character;
  bool with_alt;  ///< the key came after an Escape, as Alt sends it: in a search, that Escape
                  ///< ends the search first
};

/// Turns the keys pressed into the keys the line editor acts on, through the keymap: a
/// terminal's bytes, which the key decoder reads a byte at a time, since a key's bytes may
/// come in separate reads, or a Windows console's keys. Keys that the keymap binds to nothing
/// are taken whole and come as `unbound`, as do Alt combinations without a binding and the
/// keys after Ctrl-X that begin none. After Escape pressed alone, a key that has an Alt binding is
/// that Alt key, however long after it comes, for terminals whose Alt sends no Escape. The text of
/// a bracketed paste is text: its control characters and sequences edit nothing. After a key that
/// reads the key typed after it (quoted-insert and the character searches), that key's first
/// byte, or the UTF-8 character it begins, is a character as typed, even a control character or
/// Escape, as readline reads it.
class KeyReader {
 public:
  /// Takes the next byte from a terminal.
  void take(char byte);

  /// Takes a key pressed at a Windows console: the console's own keys are laid over the keymap.
  void take(const KeyPress& key);

  /// The next key that the bytes taken complete, oldest first; nothing when none is ready.
  std::optional<Key> next_key();

  /// Whether the key begun is one that a pause decides (see `pause`): its rest is waited for
  /// only so long.
  bool awaits_pause() const { return decoder_.awaits_pause(); }

  /// Whether the bytes of an X10 mouse report are awaited, which a terminal sends with its
  /// start, all at once.
  bool in_mouse_report() const { return decoder_.in_mouse_report(); }

  /// No byte came for a while. Timing decides only what readline also decides by it, or what
  /// no byte can tell, and nothing else: a slow or lossy link may part a key's bytes by any
  /// pause, so once `ESC [`, `ESC O`, a UTF-8 character or a paste's marker has begun, its rest
  /// is waited for however long it takes, and `ESC`, a pause, then `[` or `O` begins a
  /// sequence as it does unsplit. A pause decides two things. An Escape followed by nothing was
  /// pressed alone, as a terminal sends a key's bytes together: it ends a search, as readline's
  /// search takes an Escape with no key soon after it, and the key after it, however late, is
  /// Alt with that key where Alt has a binding, as readline waits for the key after Escape. And
  /// `ESC [ M` followed by nothing is st's Ctrl-Delete, not the start of an X10 mouse report,
  /// whose bytes a terminal sends all at once: the keys typed after it act as themselves.
  void pause();

  /// The Escape pressed alone has done its work (it ended a search): the key after it acts as
  /// itself.
  void end_escape() { decoder_.end_escape(); }

  /// Whether a key has begun and not ended: an Escape, a sequence, a UTF-8 character, or a key
  /// after Ctrl-X or quoted-insert.
  bool begun() const { return decoder_.begun(); }

  /// The next key's first byte, or the UTF-8 character it begins, is a character as typed, as
  /// after quoted-insert: quoted-insert with a negative count quotes that many keys. Only
  /// between keys, with none read and waiting: returns whether it was so.
  bool read_verbatim();

  /// Whether a bracketed paste has begun and not yet ended.
  bool in_paste() const { return decoder_.in_paste(); }

 private:
  void act_on_pressed();
  void act_on(const KeyPress& key);
  void add(KeyAction action, std::string character = {}, bool with_alt = false);
  void add_bound(KeyAction action, const KeyPress& key, bool with_alt);
  void add_found(std::optional<KeyAction> action, const KeyPress& key, bool with_alt);

  KeyDecoder decoder_;
  std::vector<KeyPress> pressed_;     // the keys the byte taken completes
  Keymap keymap_ = Keymap::standard;  // the keymap of the key to come: Ctrl-X's after Ctrl-X
  std::deque<Key> ready_;
};

}  // namespace calc
