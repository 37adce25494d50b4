// A key as it is pressed: a character or a named key, with the modifiers held, as the key
// decoder reads it from a terminal's bytes and a Windows console gives it in its key records.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

/// The keys that type no character of their own, and `character` for those that do.
enum class KeyName : std::uint8_t {
  character,  ///< a character, or with Ctrl the key whose code Ctrl takes 64 from
  up,
  down,
  left,
  right,
  home,
  end,
  insert,
  delete_key,
  page_up,
  page_down,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  escape,
  backspace,
  enter,
  tab,
  unknown,  ///< a sequence no key sends, read whole so that none of its bytes reach the line
};

/// The modifiers held with a key, as bits numbered as xterm numbers them: its modifier
/// parameter is one more than these bits.
namespace modifier {
inline constexpr unsigned none = 0;
inline constexpr unsigned shift = 1;
inline constexpr unsigned alt = 2;
inline constexpr unsigned ctrl = 4;
}  // namespace modifier

/// A key pressed: which key, the modifiers held, and for a character its bytes: one UTF-8
/// character, or one byte that begins none, kept as typed; with Ctrl, the small letter or the
/// sign (`@`, `[`, `\`, `]`, `^`, `_`) whose code Ctrl took 64 from. Shift is in a character
/// itself (`B`, not Shift with `b`), as terminals send it.
struct KeyPress {
  KeyName name = KeyName::character;
  unsigned modifiers = modifier::none;
  std::string character;
  /// The key came after Escape pressed alone, known by the pause after it: where Alt with the
  /// key is bound, it is that key, as readline takes the Escape for Alt with the key after it.
  bool after_lone_escape = false;

  bool operator==(const KeyPress&) const = default;
};

}  // namespace calc
