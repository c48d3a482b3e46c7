/*
 * Checks the conversion between code page 437 bytes and Unicode, the choice of output encoding
 * from a name, and the bytes AppendGlyph sends. The round trip joins output to input: a byte goes
 * out as UTF-8 through AppendGlyph and comes back through KeyDecoder as a key. The tables of names
 * and glyphs are parameterized tests, each case struct having a PrintTo so that a failure names
 * its case.
 */
#include "platform/core/code_page_437.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/console/keys.h"
#include "platform/core/glyph_encoding.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/system_terminal.h"

namespace {

using platform::Cp437ToUnicode;
using platform::UnicodeToCp437;

TEST(CodePage437, EveryByteRoundTripsThroughUtf8) {
  // What the terminal is sent for a byte comes back from the keyboard as the
  // same byte; 0x00 shows as a space and comes back as one. The pictures of
  // the control codes come back as typed text, not as the keys of the codes.
  for (int code = 0; code <= 0xFF; ++code) {
    std::string utf8;
    platform::AppendGlyph(utf8, static_cast<std::uint8_t>(code), platform::GlyphEncoding::kUtf8);
    platform::KeyDecoder decoder;
    std::deque<platform::Key> keys;
    // The glyph is fed whole, so one call must give the key without waiting for a timeout. Code
    // 0x1B goes out as the UTF-8 of an arrow, not as an escape byte that could begin a sequence.
    decoder.Feed(utf8, {}, keys);
    const char expected = code == 0 ? ' ' : static_cast<char>(code);
    // 0x08 and 0x7F as single bytes would be Backspace; their glyphs are not.
    ASSERT_EQ(keys.size(), 1u) << "code " << code;
    // These 32 codes have pictures but are also control codes. A pasted picture of 13 must not act
    // as Enter, so such keys are marked as typed characters.
    const bool control = (code >= 1 && code < 0x20) || code == 0x7F;
    const platform::Key key = control ? platform::TypedControlCharacter(expected) : platform::CharacterKey(expected);
    EXPECT_EQ(keys[0], key) << "code " << code;
    // Compared with expected and not with code because of 0x00, which becomes a space and so
    // returns as 0x20. The other 255 bytes must return as themselves, 0xFF among them: its
    // no-break space stays apart from 0x20.
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), static_cast<std::uint8_t>(expected))
        << "code " << code;
  }
}

struct GlyphCase {
  std::uint8_t code;
  char32_t unicode;
};

// GoogleTest finds this by the argument's type. The casts to integers matter, since a uint8_t
// would be streamed as a raw character; the first case prints as "code 1h is U+263A".
void PrintTo(const GlyphCase& c, std::ostream* os) {
  *os << std::hex << std::uppercase << "code " << int(c.code) << "h is U+" << std::uint32_t(c.unicode);
}

class KnownGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(KnownGlyphs, ShowTheirPcPicture) { EXPECT_EQ(Cp437ToUnicode(GetParam().code), GetParam().unicode); }

// Codes below 0x20 and 0x7F map to pictures, not to the Unicode control characters of the same
// number, while 0x41 keeps its ASCII value.
INSTANTIATE_TEST_SUITE_P(OnePerRegion, KnownGlyphs,
                         ::testing::Values(GlyphCase{0x01, U'\u263A'}, GlyphCase{0x0F, U'\u263C'},
                                           GlyphCase{0x1F, U'\u25BC'}, GlyphCase{0x41, U'A'},
                                           GlyphCase{0x7F, U'\u2302'}, GlyphCase{0x80, U'\u00C7'},
                                           GlyphCase{0x9F, U'\u0192'}, GlyphCase{0xB3, U'\u2502'},
                                           GlyphCase{0xC9, U'\u2554'}, GlyphCase{0xCD, U'\u2550'},
                                           GlyphCase{0xDB, U'\u2588'}, GlyphCase{0xE1, U'\u00DF'},
                                           GlyphCase{0xFE, U'\u25A0'}, GlyphCase{0xFF, U'\u00A0'}));

// A missing character gives nullopt, never a lookalike: A grave does not become a plain A.
TEST(CodePage437, CharactersItLacksHaveNoByte) {
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), std::nullopt);  // A grave
}

struct CodesetCase {
  const char* codeset;
  platform::GlyphEncoding encoding;
};

void PrintTo(const CodesetCase& c, std::ostream* os) { *os << '"' << c.codeset << '"'; }

class Codesets : public ::testing::TestWithParam<CodesetCase> {};

// The answer is always an encoding, with UTF-8 for a name not recognized, such as CP850. Letter
// case and a hyphen make no difference: "IBM437" and "ibm-437" are the same.
TEST_P(Codesets, RawBytesOnlyWhereTheLocaleSpeaksCodePage437) {
  EXPECT_EQ(platform::GlyphEncodingOfCodeset(GetParam().codeset), GetParam().encoding) << GetParam().codeset;
}

using platform::GlyphEncoding;
INSTANTIATE_TEST_SUITE_P(Table, Codesets,
                         ::testing::Values(CodesetCase{"UTF-8", GlyphEncoding::kUtf8},
                                           CodesetCase{"ANSI_X3.4-1968", GlyphEncoding::kUtf8},
                                           CodesetCase{"", GlyphEncoding::kUtf8},
                                           CodesetCase{"CP437", GlyphEncoding::kCp437},
                                           CodesetCase{"cp437", GlyphEncoding::kCp437},
                                           CodesetCase{"IBM437", GlyphEncoding::kCp437},
                                           CodesetCase{"ibm-437", GlyphEncoding::kCp437},
                                           CodesetCase{"CP850", GlyphEncoding::kUtf8}));

// Unlike a codeset, a setting can give no answer, so a caller can tell an unknown value from a
// choice of UTF-8.
struct SettingCase {
  const char* setting;
  std::optional<platform::GlyphEncoding> encoding;
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << '"' << c.setting << '"'; }

class CharsetSettings : public ::testing::TestWithParam<SettingCase> {};

// "cp850" yields nullopt here, where the codeset lookup gives UTF-8 for the same name.
TEST_P(CharsetSettings, NameCodePage437OrUtf8OrNothing) {
  EXPECT_EQ(platform::GlyphEncodingOfSetting(GetParam().setting), GetParam().encoding);
}

// The bare number 437 is accepted, but the whole name has to match: "cp4370" is refused although
// it starts with a valid one.
INSTANTIATE_TEST_SUITE_P(Table, CharsetSettings,
                         ::testing::Values(SettingCase{"cp437", GlyphEncoding::kCp437},
                                           SettingCase{"CP437", GlyphEncoding::kCp437},
                                           SettingCase{"IBM-437", GlyphEncoding::kCp437},
                                           SettingCase{"437", GlyphEncoding::kCp437},
                                           SettingCase{"utf-8", GlyphEncoding::kUtf8},
                                           SettingCase{"UTF8", GlyphEncoding::kUtf8},
                                           SettingCase{"", std::nullopt}, SettingCase{"cp850", std::nullopt},
                                           SettingCase{"latin1", std::nullopt},
                                           SettingCase{"cp4370", std::nullopt}));

TEST(GlyphEncoding, RawCodePage437SendsBytesAndNeverControlCodes) {
  std::string out;
  platform::AppendGlyph(out, 0xCD, GlyphEncoding::kCp437);
  platform::AppendGlyph(out, 'A', GlyphEncoding::kCp437);
  // Sent raw, 0x1B would start an escape sequence in the terminal, so a question mark takes its
  // place; 0x00 becomes a space.
  platform::AppendGlyph(out, 0x1B, GlyphEncoding::kCp437);
  platform::AppendGlyph(out, 0x00, GlyphEncoding::kCp437);
  // The literal is split because a hex escape takes in every hex digit that follows, and "A" is
  // one.
  EXPECT_EQ(out, "\xCD" "A? ");
}

}  // namespace
