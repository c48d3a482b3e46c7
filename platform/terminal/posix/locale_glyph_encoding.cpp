// The locale's codeset as nl_langinfo gives it.
#include <langinfo.h>

#include <clocale>
#include <string>

#include "platform/terminal/system_terminal.h"

namespace platform {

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

}  // namespace platform
