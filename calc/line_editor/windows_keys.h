// Windows console key records turned into the bytes an xterm sends for the same keys, and the
// console's own editing keys into the bytes of their readline functions.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

/// The fields of a Windows console's key record that decide the bytes sent for it.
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

/// Turns a Windows console's key records into the bytes an xterm sends for the same keys, so
/// that the line editor reads a console as it reads a terminal. The console's own editing keys,
/// as cmd and PowerShell know them (Escape, Ctrl-Backspace, F8, Ctrl-Home, Ctrl-End), are sent
/// instead as the bytes that the keymap binds to the readline function each of them is. It holds
/// what spans records: the first half of a surrogate pair, and whether a key went down while Alt
/// was held.
class ConsoleKeyTranslator {
 public:
  /// Appends to `bytes` what is sent for `record`: nothing for most key-up records.
  void translate(const ConsoleKeyRecord& record, std::string& bytes);

 private:
  // Appends a UTF-16 unit typed, with ESC before it for Alt, pairing surrogate halves.
  void type(char16_t unit, bool with_alt, std::string& bytes);
  // Gives up on a first half left waiting, as the next key shows it has no second.
  void end_surrogate_pair(std::string& bytes);

  char16_t high_surrogate_ = 0;
  bool key_under_alt_ = false;
};

}  // namespace calc
