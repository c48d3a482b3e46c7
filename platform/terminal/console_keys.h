#pragma once
// Turns a console window's key events into PC keys, the same keys the key
// decoder gives for the same key on a terminal: arrows, Home, End, PgUp,
// PgDn, Ins and Del, F1 to F12 with their plain codes whatever the
// modifiers, Enter, Esc, Backspace, Tab and Shift-Tab, Ctrl and a letter as
// its control code, Alt and a key as its Alt code, AltGr and a key (which
// the console reports as Ctrl and Alt) as the character it types, and every
// character as its code page 437 byte. The fields are those of the console's
// key event record; its codes are mirrored here so that this stays pure.
#include <cstdint>
#include <deque>

#include "platform/console/console_device.h"

namespace platform {

// The console's control key state bits.
namespace control_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kScrollLock = 0x0040;
inline constexpr std::uint32_t kCapsLock = 0x0080;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;  // not on the numeric keypad
}  // namespace control_key

// The console's virtual key codes of the keys named here.
namespace virtual_key {
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kClear = 0x0C;  // keypad 5 without Num Lock
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21;
inline constexpr std::uint16_t kNext = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kNumpad0 = 0x60;  // to kNumpad0 + 9
inline constexpr std::uint16_t kF1 = 0x70;       // to kF1 + 11 for F12
}  // namespace virtual_key

struct ConsoleKeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;  // the PC's own scan code of the key
  char16_t character = 0;       // 0 for a key that types none
  std::uint32_t control_keys = 0;
};

// Appends the keys one event gives (none for a release, a modifier alone, a
// key with no PC key, a character code page 437 cannot show), once for each
// repeat. A character composed with Alt on the numeric keypad comes with the
// release of Alt, and the keypad keys typed meanwhile give none.
void AppendConsoleKeys(const ConsoleKeyEvent& event, std::deque<Key>& keys);

}  // namespace platform
