/*
 * Chooses a terminal's output encoding from its codeset name, then appends glyphs in it: UTF-8, or
 * one code page 437 byte each.
 */
#include "platform/terminal/glyph_encoding.h"

#include "platform/terminal/code_page_437.h"

namespace platform {

GlyphEncoding GlyphEncodingOfCodeset(std::string_view codeset) {
  // Case, '-' and '_' do not count: "ibm-437" becomes "IBM437". An empty or unknown name falls
  // back to UTF-8.
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return (name == "CP437" || name == "IBM437") ? GlyphEncoding::kCp437 : GlyphEncoding::kUtf8;
}

void AppendGlyph(std::string& out, std::uint8_t glyph, GlyphEncoding encoding) {
  if (encoding == GlyphEncoding::kUtf8) {
    AppendUtf8(out, Cp437ToUnicode(glyph));
  } else if (glyph == 0) {
    out += ' ';
  } else if (IsControlCode(glyph)) {
    // A terminal acts on these bytes instead of drawing them.
    out += '?';
  } else {
    out += static_cast<char>(glyph);
  }
}

}  // namespace platform
