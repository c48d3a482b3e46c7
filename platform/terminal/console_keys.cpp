#include "platform/terminal/console_keys.h"

#include <array>
#include <optional>

#include "platform/console/keys.h"
#include "platform/core/code_page_437.h"
#include "platform/terminal/key_decoder.h"

namespace platform {
namespace {

struct NamedKey {
  std::uint16_t virtual_key;
  std::uint8_t scan;
};

constexpr std::array<NamedKey, 10> kEditingKeys = {{
    {virtual_key::kUp, scan::kUp}, {virtual_key::kDown, scan::kDown}, {virtual_key::kLeft, scan::kLeft},
    {virtual_key::kRight, scan::kRight}, {virtual_key::kHome, scan::kHome}, {virtual_key::kEnd, scan::kEnd},
    {virtual_key::kPrior, scan::kPageUp}, {virtual_key::kNext, scan::kPageDown},
    {virtual_key::kInsert, scan::kInsert}, {virtual_key::kDelete, scan::kDelete},
}};

bool AltHeld(std::uint32_t state) { return (state & (control_key::kLeftAlt | control_key::kRightAlt)) != 0; }
bool CtrlHeld(std::uint32_t state) { return (state & (control_key::kLeftCtrl | control_key::kRightCtrl)) != 0; }

std::optional<std::uint8_t> EditingScan(std::uint16_t virtual_key) {
  for (const NamedKey& key : kEditingKeys)
    if (key.virtual_key == virtual_key) return key.scan;
  return std::nullopt;
}

std::optional<std::uint8_t> FunctionScan(std::uint16_t virtual_key) {
  if (virtual_key >= virtual_key::kF1 && virtual_key < virtual_key::kF1 + 10)
    return static_cast<std::uint8_t>(scan::kF1 + (virtual_key - virtual_key::kF1));
  if (virtual_key == virtual_key::kF1 + 10) return scan::kF11;
  if (virtual_key == virtual_key::kF1 + 11) return scan::kF12;
  return std::nullopt;
}

// A key of the numeric keypad (digits, or the editing keys it has without
// Num Lock): with Alt alone held it types a digit of a character's code.
bool KeypadKey(const ConsoleKeyEvent& event) {
  if (event.virtual_key >= virtual_key::kNumpad0 && event.virtual_key <= virtual_key::kNumpad0 + 9) return true;
  if (event.control_keys & control_key::kEnhancedKey) return false;
  return event.virtual_key == virtual_key::kClear ||
         (EditingScan(event.virtual_key) && event.virtual_key != virtual_key::kDelete);
}

// Where the console gives no character with Alt: the key's place on the
// keyboard, whose scan code is the Alt code of the main block's letter rows;
// the digit row's Alt codes are 120 to 131.
std::optional<std::uint8_t> AltScanOfPlace(std::uint16_t scan_code) {
  if (scan_code >= 2 && scan_code <= 13) return static_cast<std::uint8_t>(scan_code + 118);
  if ((scan_code >= 16 && scan_code <= 27) || (scan_code >= 30 && scan_code <= 41) ||
      (scan_code >= 43 && scan_code <= 53))
    return static_cast<std::uint8_t>(scan_code);
  return std::nullopt;
}

// The key a character typed gives, as the key decoder gives it for the
// same byte.
std::optional<Key> CharacterKeyOf(char16_t character) {
  if (character == 0x7F || character == 0x08) return kBackspaceKey;
  if (character < 0x80) return CharacterKey(static_cast<char>(character));
  if (character >= 0xD800 && character <= 0xDFFF) return std::nullopt;  // beyond what code page 437 shows
  const auto byte = UnicodeToCp437(character);
  if (!byte) return std::nullopt;
  // The pictures of control codes are text: the character, not the key.
  const char c = static_cast<char>(*byte);
  return IsControlCode(*byte) ? TypedControlCharacter(c) : CharacterKey(c);
}

std::optional<Key> KeyOf(const ConsoleKeyEvent& event) {
  if (!event.key_down) {
    // The release of Alt brings the character composed on the keypad.
    if (event.virtual_key == virtual_key::kMenu && event.character != 0) return CharacterKeyOf(event.character);
    return std::nullopt;
  }
  const std::uint32_t state = event.control_keys;
  const bool alt = AltHeld(state);
  const bool ctrl = CtrlHeld(state);
  if (alt && !ctrl && KeypadKey(event)) return std::nullopt;
  if (auto scan_code = EditingScan(event.virtual_key)) return ExtendedKey(*scan_code);
  if (auto scan_code = FunctionScan(event.virtual_key)) return ExtendedKey(*scan_code);
  switch (event.virtual_key) {
    case virtual_key::kTab: return (state & control_key::kShift) ? ExtendedKey(scan::kShiftTab) : kTabKey;
    case virtual_key::kReturn: return kEnterKey;
    case virtual_key::kEscape: return kEscKey;
    case virtual_key::kBack: return kBackspaceKey;
    default: break;
  }
  // Ctrl and Alt together is AltGr where the key types a character.
  if (alt && !ctrl) {
    if (event.character >= 0x20 && event.character < 0x7F) {
      // Alt and a key without an Alt code is the key alone.
      if (auto scan_code = AltScanCode(static_cast<char>(event.character))) return ExtendedKey(*scan_code);
    } else if (event.character == 0) {
      if (auto scan_code = AltScanOfPlace(event.scan_code)) return ExtendedKey(*scan_code);
      return std::nullopt;
    }
  }
  if (event.character == 0) return std::nullopt;
  return CharacterKeyOf(event.character);
}

}  // namespace

void AppendConsoleKeys(const ConsoleKeyEvent& event, std::deque<Key>& keys) {
  const std::optional<Key> key = KeyOf(event);
  if (!key) return;
  const int repeats = event.repeat_count == 0 ? 1 : event.repeat_count;
  for (int i = 0; i < repeats; ++i) keys.push_back(*key);
}

}  // namespace platform
