/*
 * Chooses the form in which glyphs go to a terminal and writes them in it. Both lookups reduce the
 * name with CharsetName first, so spelling variants compare equal; AppendGlyph follows the
 * encoding it is given.
 */
#include "platform/core/glyph_encoding.h"

#include "platform/core/code_page_437.h"

namespace platform {

namespace {

// Upper case, without dashes and underscores: "ibm-437" is "IBM437".
std::string CharsetName(std::string_view text) {
  std::string name;
  for (char c : text) {
    if (c == '-' || c == '_') continue;
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

}  // namespace

GlyphEncoding GlyphEncodingOfCodeset(std::string_view codeset) {
  const std::string name = CharsetName(codeset);
  return (name == "CP437" || name == "IBM437") ? GlyphEncoding::kCp437 : GlyphEncoding::kUtf8;
}

std::optional<GlyphEncoding> GlyphEncodingOfSetting(std::string_view setting) {
  const std::string name = CharsetName(setting);
  if (name == "CP437" || name == "IBM437" || name == "437") return GlyphEncoding::kCp437;
  if (name == "UTF8") return GlyphEncoding::kUtf8;
  // Unlike the UTF-8 fallback for a codeset, an empty result lets the caller tell an unknown name
  // from a chosen encoding.
  return std::nullopt;
}

void AppendGlyph(std::string& out, std::uint8_t glyph, GlyphEncoding encoding) {
  if (encoding == GlyphEncoding::kUtf8) {
    AppendUtf8(out, Cp437ToUnicode(glyph));
  } else if (glyph == 0) {
    // A raw NUL becomes a space, matching what Cp437ToUnicode gives for it.
    out += ' ';
  } else if (IsControlCode(glyph)) {
    // A terminal acts on these bytes instead of drawing them.
    out += '?';
  } else {
    out += static_cast<char>(glyph);
  }
}

}  // namespace platform
