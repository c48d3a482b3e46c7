#include "platform/glyph_encoding.h"

#include <langinfo.h>

#include <clocale>

#include "platform/code_page_437.h"

namespace platform {

GlyphEncoding GlyphEncodingOfCodeset(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return (name == "CP437" || name == "IBM437") ? GlyphEncoding::kCp437 : GlyphEncoding::kUtf8;
}

GlyphEncoding LocaleGlyphEncoding() {
  // Only asked, not kept: character classes and case stay those of the C
  // locale for the rest of the program (upper-casing changes a-z only).
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const GlyphEncoding encoding = GlyphEncodingOfCodeset(codeset ? codeset : "");
  std::setlocale(LC_CTYPE, previous.c_str());
  return encoding;
}

void AppendGlyph(std::string& out, std::uint8_t glyph, GlyphEncoding encoding) {
  if (encoding == GlyphEncoding::kUtf8) {
    AppendUtf8(out, Cp437ToUnicode(glyph));
  } else if (glyph == 0) {
    out += ' ';
  } else if (glyph < 0x20 || glyph == 0x7F) {
    // A terminal acts on these bytes instead of drawing them.
    out += '?';
  } else {
    out += static_cast<char>(glyph);
  }
}

}  // namespace platform
