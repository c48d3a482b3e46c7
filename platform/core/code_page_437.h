#pragma once
// Code page 437, the PC's character set, and Unicode: the glyph every byte
// shows (the PC draws 0x01-0x1F and 0x7F as pictures, not controls), and the
// way back for characters a terminal sends as UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether a byte is a control code: below 0x20, or DEL (0x7F). The PC
// draws a picture for each, but a terminal, and a game reading a text file,
// acts on the byte instead of showing it. So a picture typed or pasted is
// never text to keep, and a file or an answer that holds one holds a control
// character.
constexpr bool IsControlCode(std::uint8_t code) { return code < 0x20 || code == 0x7F; }

// The Unicode character the PC shows for a code page 437 byte (0x00 as a space).
char32_t Cp437ToUnicode(std::uint8_t code);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// The UTF-8 character at `text[at]`: its length in bytes, with the code point
// in `code_point`; 0 where no whole, shortest-form character starts there.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& code_point);

// The code page 437 byte showing a character, or nothing where none does.
// A space maps to 0x20 (never to 0x00 or 0xFF, which show alike).
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

}  // namespace platform
