#pragma once
// Keys as the keyboard yields them: a character, or NUL and the PC scan code.
#include <cstdint>
#include <string>

#include "platform/console/console_device.h"

namespace platform {

namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

inline Key ExtendedKey(std::uint8_t scan_code) { return Key{'\0', static_cast<char>(scan_code)}; }
inline Key CharacterKey(char c) { return Key(1, c); }

inline bool IsExtended(const Key& key) { return key.size() == 2 && key[0] == '\0'; }

// A character typed or pasted as text whose code page 437 byte is a control
// code (the PC's pictures: the eighth note for 13, the left arrow for 27, the
// inverse bullet for 8, the circle for 9, the others for 1 to 31, and the
// house for DEL, 127): the byte and a NUL, so that it never reads as the key
// of that code.
inline Key TypedControlCharacter(char code) { return Key{code, '\0'}; }
inline bool IsTypedControlCharacter(const Key& key) { return key.size() == 2 && key[0] != '\0' && key[1] == '\0'; }
inline std::uint8_t ScanCode(const Key& key) { return static_cast<std::uint8_t>(key[1]); }

inline const Key kEnterKey = "\r";
inline const Key kEscKey = "\x1b";
inline const Key kTabKey = "\t";
inline const Key kBackspaceKey = "\b";

}  // namespace platform
