#pragma once
// The screen model's cells as a console window's cell calls take them: a
// UTF-16 character and an attribute word (the fields of the console's own
// cell record, without its header). The PC's attribute byte already is the
// console's attribute: foreground in bits 0-3 (blue, green, red, bright),
// background in bits 4-6; the blink bit (7) is the console's bright
// background, which is how the console shows a blinking cell.
#include <cstdint>

#include "platform/console/screen_model.h"

namespace platform {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attributes = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

// The console's attribute bits the screens use.
namespace console_attribute {
inline constexpr std::uint16_t kForegroundBlue = 0x01;
inline constexpr std::uint16_t kForegroundGreen = 0x02;
inline constexpr std::uint16_t kForegroundRed = 0x04;
inline constexpr std::uint16_t kForegroundBright = 0x08;
inline constexpr std::uint16_t kBackgroundBlue = 0x10;
inline constexpr std::uint16_t kBackgroundGreen = 0x20;
inline constexpr std::uint16_t kBackgroundRed = 0x40;
inline constexpr std::uint16_t kBackgroundBright = 0x80;
}  // namespace console_attribute

// One cell: the code page 437 glyph as its character (NUL as a space), the
// attribute byte as the attribute word.
ConsoleCell ConsoleCellOf(const Cell& cell);

}  // namespace platform
