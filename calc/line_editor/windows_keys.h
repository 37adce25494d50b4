// Windows console key records turned into the keys pressed, from the virtual key and the
// control-key state, as the key decoder turns a terminal's bytes into keys.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/line_editor/key_press.h"

namespace calc {

/// The fields of a Windows console's key record that decide the key it is.
struct ConsoleKeyRecord {
  bool key_down = false;
  std::uint16_t virtual_key = 0;    ///< Windows' virtual-key code; 0 for none
  char16_t character = 0;           ///< the UTF-16 unit the key typed; 0 for none
  std::uint32_t control_state = 0;  ///< Windows' control-key state: `console_control` bits
};

/// Windows' control-key state bits, numbered as the console numbers them, spelled out so that
/// every platform compiles and tests the translation.
namespace console_control {
inline constexpr std::uint32_t right_alt = 0x0001;
inline constexpr std::uint32_t left_alt = 0x0002;
inline constexpr std::uint32_t right_ctrl = 0x0004;
inline constexpr std::uint32_t left_ctrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010;
inline constexpr std::uint32_t enhanced_key = 0x0100;
}  // namespace console_control

/// Turns a Windows console's key records into the keys pressed: a named key by its virtual key,
/// with the modifiers held; a character by the character typed, a control character as Ctrl with
/// its key, as a terminal's byte is, and with Alt where Alt (not AltGr) was held. What the keys
/// do, the console's own keys among them, is the keymap's. It holds what spans records: the
/// first half of a surrogate pair, and whether a key went down while Alt was held.
class ConsoleKeyTranslator {
 public:
  /// Appends to `keys` the keys `record` gives: none for most key-up records.
  void translate(const ConsoleKeyRecord& record, std::vector<KeyPress>& keys);

 private:
  // Appends a UTF-16 unit typed, with Alt or not, pairing surrogate halves.
  void type(char16_t unit, bool with_alt, std::vector<KeyPress>& keys);
  // Gives up on a first half left waiting, as the next key shows it has no second.
  void end_surrogate_pair(std::vector<KeyPress>& keys);

  char16_t high_surrogate_ = 0;
  bool key_under_alt_ = false;
};

}  // namespace calc
