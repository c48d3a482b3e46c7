// The locale's encoding as the environment sets it (LC_ALL, LC_CTYPE, LANG),
// and the terminal's, which CONFIGTOOL_CHARSET may choose instead.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/core/glyph_encoding.h"
#include "platform/terminal/system_terminal.h"

namespace {

using platform::GlyphEncoding;

TEST(GlyphEncoding, AskingTheLocaleLeavesTheProgramsLocaleAlone) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(platform::LocaleGlyphEncoding(), GlyphEncoding::kUtf8);
  unsetenv("LC_ALL");
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
}

// CONFIGTOOL_CHARSET stands above the locale where it names an encoding.
TEST(GlyphEncoding, CharsetSettingChoosesTheTerminalsEncoding) {
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("CONFIGTOOL_CHARSET", "cp437", 1);
  EXPECT_EQ(platform::TerminalGlyphEncoding(), GlyphEncoding::kCp437);
  setenv("CONFIGTOOL_CHARSET", "no such set", 1);
  EXPECT_EQ(platform::TerminalGlyphEncoding(), GlyphEncoding::kUtf8) << "the locale's";
  unsetenv("CONFIGTOOL_CHARSET");
  EXPECT_EQ(platform::TerminalGlyphEncoding(), GlyphEncoding::kUtf8);
  unsetenv("LC_ALL");
}

}  // namespace
