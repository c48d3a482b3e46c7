/*
 * Looks up the terminal's encoding afresh on each call.
 */
#include <cstdlib>

#include "platform/terminal/system_terminal.h"

namespace platform {

GlyphEncoding TerminalGlyphEncoding() {
  const char* setting = std::getenv("CONFIGTOOL_CHARSET");
  if (setting != nullptr) {
    // A value that yields no encoding falls through to the locale's.
    if (const std::optional<GlyphEncoding> chosen = GlyphEncodingOfSetting(setting)) return *chosen;
  }
  return LocaleGlyphEncoding();
}

}  // namespace platform
