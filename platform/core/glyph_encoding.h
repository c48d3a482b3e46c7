#pragma once
// How glyphs travel to the terminal: UTF-8, or raw code page 437 bytes where
// the locale, or CONFIGTOOL_CHARSET, says the terminal speaks it natively
// (BBS terminals do).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class GlyphEncoding { kUtf8, kCp437 };

// From a codeset name such as nl_langinfo(CODESET) gives: CP437 or IBM437
// (any case, with or without a dash) mean raw bytes, everything else UTF-8.
GlyphEncoding GlyphEncodingOfCodeset(std::string_view codeset);

// The encoding that a setting of CONFIGTOOL_CHARSET names: code page 437
// for "cp437", "ibm437" or "437", UTF-8 for "utf-8" (any case, with or
// without a dash or underscore); nothing for anything else.
std::optional<GlyphEncoding> GlyphEncodingOfSetting(std::string_view setting);

// Appends how the terminal is sent one cell's glyph.
void AppendGlyph(std::string& out, std::uint8_t glyph, GlyphEncoding encoding);

}  // namespace platform
