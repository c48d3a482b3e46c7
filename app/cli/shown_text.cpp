/*
 * Turns bytes into text a terminal can show without acting on it, from two sources: code page 437
 * text, where each byte stands alone, and host file names, decoded as UTF-8. AppendShown handles
 * the first and counts columns as it goes; Shown and AppendShownPadded build on it. Other
 * functions test or convert text for JSON.
 */
#include "app/cli/shown_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/code_page_437.h"

namespace app::cli {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Four characters for any byte, which AppendShown and ShownWidth count as 4: 0x1B splits into 1
// and 11 and becomes \x1b.
void AppendEscaped(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::size_t AppendShown(std::string& out, std::string_view cp437, platform::GlyphEncoding encoding) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < cp437.size();) {
    // Printable ASCII goes as it is, a run at a time: the common case by far.
    std::size_t end = i;
    while (end < cp437.size() && static_cast<std::uint8_t>(cp437[end]) >= 0x20 && static_cast<std::uint8_t>(cp437[end]) < 0x7F)
      ++end;
    out.append(cp437.data() + i, end - i);
    width += end - i;
    if (end == cp437.size()) break;
    const auto byte = static_cast<std::uint8_t>(cp437[end]);
    if (IsControlByte(byte)) {
      AppendEscaped(out, byte);
      width += 4;
    } else {
      platform::AppendGlyph(out, byte, encoding);
      width += 1;
    }
    i = end + 1;
  }
  return width;
}

std::string Shown(std::string_view cp437, platform::GlyphEncoding encoding) {
  std::string out;
  AppendShown(out, cp437, encoding);
  return out;
}

// Must count as AppendShown does, 4 for an escape and 1 for a glyph, or TextTable's columns would
// no longer line up.
std::size_t ShownWidth(std::string_view cp437) {
  std::size_t width = 0;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    width += IsControlByte(byte) ? 4 : 1;
  }
  return width;
}

void AppendShownPadded(std::string& out, std::string_view cp437, std::size_t width, platform::GlyphEncoding encoding) {
  const std::size_t shown = AppendShown(out, cp437, encoding);
  // Text already wider is left whole; the test also keeps the unsigned subtraction from wrapping.
  if (shown < width) out.append(width - shown, ' ');
}

std::string ShownFileName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    if (byte >= 0x80) {
      char32_t code = 0;
      const std::size_t length = platform::DecodeUtf8(name, i, code);
      // The C1 controls (the 8-bit CSI among them) act on a terminal too.
      if (length > 0 && !(code >= 0x80 && code <= 0x9F)) {
        out.append(name.substr(i, length));
        i += length;
        continue;
      }
      // One byte only, then the scan resumes at the next: U+009B, stored as C2 9B, comes out as
      // \xc2\x9b.
      AppendEscaped(out, byte);
    } else if (IsControlByte(byte)) {
      AppendEscaped(out, byte);
    } else {
      out += name[i];
    }
    ++i;
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = platform::DecodeUtf8(text, i, code);
    // Zero means no valid sequence starts here; going on would never advance i.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string EscapedBytes(std::string_view host_name) {
  std::string out;
  for (char c : host_name) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Without the backslash among them, a name that really contains the characters \xc3 would read
    // like an escaped byte.
    if (byte < 0x20 || byte >= 0x7F || c == '\\') AppendEscaped(out, byte);
    else out += c;
  }
  return out;
}

bool HoldsControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsControlByte(static_cast<std::uint8_t>(c)); });
}

std::string Utf8OfCp437(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Code page 437 has glyphs at these codes as well, so they must bypass the conversion; 0x82
    // goes through it and becomes é, two bytes.
    if (IsControlByte(byte)) out += c;
    else platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
  }
  return out;
}

}  // namespace app::cli
