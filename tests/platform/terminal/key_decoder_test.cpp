/*
 * Feeds byte strings, as various terminals send them, to a KeyDecoder and compares the queue of
 * keys that comes out. The two large tables decode each row in one read and again a byte at a
 * time, so the outcome may not depend on where reads are split. Time is handed in as offsets from
 * kStart, and no test sleeps. A test feeds first and then expires the decoder at a chosen instant,
 * since a lone Esc or a half-finished sequence is settled only by the timeout or by a later read.
 * Smaller tests pin down the timeout, its setting and the choice of key convention.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "platform/console/keys.h"
#include "platform/core/code_page_437.h"

namespace {

using platform::ExtendedKey;
using platform::Key;
using platform::KeyConvention;
using platform::KeyDecoder;
using platform::TimePoint;
namespace scan = platform::scan;
using namespace std::chrono_literals;

// A fixed instant one hour past the clock's epoch. Times in these tests are offsets from it, so no
// result hangs on how fast the machine runs.
const TimePoint kStart = TimePoint{} + 1h;

// Gives a fresh decoder all the bytes at the one instant kStart and then lets exactly one timeout
// pass, so that a trailing lone Esc comes out as a key. The byte-by-byte way makes a separate Feed
// call for each byte at that same instant, which tries the state kept between reads without
// letting the clock decide anything.
std::vector<Key> Decode(std::string_view bytes, bool byte_by_byte) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  if (byte_by_byte) {
    // The view points at the loop variable and holds only for this call, so the decoder has to
    // copy whatever it still needs of an unfinished sequence.
    for (char c : bytes) decoder.Feed(std::string_view(&c, 1), kStart, keys);
  } else {
    decoder.Feed(bytes, kStart, keys);
  }
  // Reaching the timeout is enough, it need not be passed. After "\x1b" this call brings out the
  // Esc; after "\x1b[A" nothing is pending by now and it adds no key.
  decoder.Expire(kStart + KeyDecoder::kDefaultSequenceTimeout, keys);
  return {keys.begin(), keys.end()};
}

struct SequenceCase {
  const char* terminal;
  // A std::string and not a pointer, so that a row can hold a NUL. Such a row must give the length
  // itself, as std::string("\r\0", 2) does, or the text would end at the NUL.
  std::string bytes;
  std::vector<Key> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SequenceCase. It names the row in failure messages, where raw escape bytes would be unreadable.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.terminal; }

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, DecodeInOneRead) { EXPECT_EQ(Decode(GetParam().bytes, false), GetParam().keys); }

// The expected keys are the same as for one read, so half a sequence, half a UTF-8 character or a
// CR awaiting its LF must survive from one call to the next. "\r\n" comes in two calls here and
// still has to give one "\r".
TEST_P(Sequences, DecodeSplitIntoSingleBytes) { EXPECT_EQ(Decode(GetParam().bytes, true), GetParam().keys); }

Key Ext(std::uint8_t code) { return ExtendedKey(code); }
// A character typed as text whose byte is a control code: never that key.
Key Text(char code) { return std::string{code, '\0'}; }

// Modifiers are read and dropped: "\x1b[1;5A" gives the same key as "\x1b[A". Rows for unknown or
// broken input end in a plain letter, which shows where the decoder stops discarding: of
// "\x1b[99~x" only x is left, and in "\xc3x\xa9y" the lead byte goes because x does not continue
// it, then the stray \xa9 goes too. Some literals are split, as in "\x1b" "a", because a hex
// escape takes in all hex digits that follow and would swallow the a.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Sequences,
    ::testing::Values(
        // xterm, VTE, tmux: CSI arrows, Home, End, with and without modifiers.
        SequenceCase{"xterm Up", "\x1b[A", {Ext(scan::kUp)}},
        SequenceCase{"xterm Down", "\x1b[B", {Ext(scan::kDown)}},
        SequenceCase{"xterm Right", "\x1b[C", {Ext(scan::kRight)}},
        SequenceCase{"xterm Left", "\x1b[D", {Ext(scan::kLeft)}},
        SequenceCase{"xterm Home", "\x1b[H", {Ext(scan::kHome)}},
        SequenceCase{"xterm End", "\x1b[F", {Ext(scan::kEnd)}},
        SequenceCase{"xterm Ctrl-Up", "\x1b[1;5A", {Ext(scan::kUp)}},
        SequenceCase{"xterm Shift-F1", "\x1b[1;2P", {Ext(scan::kF1)}},
        SequenceCase{"xterm Ctrl-Delete", "\x1b[3;5~", {Ext(scan::kDelete)}},
        SequenceCase{"xterm F5", "\x1b[15~", {Ext(scan::kF1 + 4)}},
        SequenceCase{"xterm F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                     {Ext(64), Ext(65), Ext(66), Ext(67), Ext(scan::kF10)}},
        SequenceCase{"xterm F11 F12", "\x1b[23~\x1b[24~", {Ext(scan::kF11), Ext(scan::kF12)}},
        SequenceCase{"Shift-Tab", "\x1b[Z", {Ext(scan::kShiftTab)}},
        // SS3 forms (application mode left on by an earlier program, or xterm's F1-F4).
        SequenceCase{"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
                     {Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kRight), Ext(scan::kLeft)}},
        SequenceCase{"SS3 Home End", "\x1bOH\x1bOF", {Ext(scan::kHome), Ext(scan::kEnd)}},
        SequenceCase{"SS3 F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Ext(59), Ext(60), Ext(61), Ext(62)}},
        // VT220 keypad (PuTTY, screen, the Linux console), rxvt Home and End.
        SequenceCase{"VT220 editing keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
                     {Ext(scan::kHome), Ext(scan::kInsert), Ext(scan::kDelete), Ext(scan::kEnd), Ext(scan::kPageUp),
                      Ext(scan::kPageDown)}},
        SequenceCase{"rxvt Home End", "\x1b[7~\x1b[8~", {Ext(scan::kHome), Ext(scan::kEnd)}},
        SequenceCase{"PuTTY F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {Ext(59), Ext(60), Ext(61), Ext(62)}},
        SequenceCase{"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
                     {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
        // Control characters.
        SequenceCase{"Backspace as DEL", "\x7f", {"\b"}},
        SequenceCase{"Backspace as BS", "\b", {"\b"}},
        SequenceCase{"Enter", "\r", {"\r"}},
        SequenceCase{"telnet CR LF is one Enter", "\r\n", {"\r"}},
        SequenceCase{"telnet CR NUL is one Enter", std::string("\r\0", 2), {"\r"}},
        SequenceCase{"two telnet Enters", std::string("\r\0\r\n", 4), {"\r", "\r"}},
        SequenceCase{"lone LF is Ctrl-J", "\n", {"\n"}},
        SequenceCase{"Tab and letters", "\tab", {"\t", "a", "b"}},
        SequenceCase{"Ctrl-A", "\x01", {"\x01"}},
        // Esc: alone after the timeout, twice, or before a sequence.
        SequenceCase{"lone Esc", "\x1b", {"\x1b"}},
        SequenceCase{"Esc Esc", "\x1b\x1b", {"\x1b", "\x1b"}},
        SequenceCase{"Esc then Up", "\x1b\x1b[A", {"\x1b", Ext(scan::kUp)}},
        // Esc and a printable key in one read: Alt and that key, with the PC's
        // scan code where it has one; Esc and a key of its own stay two keys.
        SequenceCase{"Alt-x", "\x1bxy", {Ext(45), "y"}},
        SequenceCase{"Alt-letters either case", "\x1bq\x1bP\x1b" "a\x1bL\x1bz\x1bM",
                     {Ext(16), Ext(25), Ext(30), Ext(38), Ext(44), Ext(50)}},
        SequenceCase{"Alt-digits", "\x1b" "1\x1b" "9\x1b" "0", {Ext(120), Ext(128), Ext(129)}},
        SequenceCase{"Alt-minus Alt-equals", "\x1b-\x1b=", {Ext(130), Ext(131)}},
        SequenceCase{"Alt-punctuation", "\x1b;\x1b'\x1b`\x1b\\\x1b,\x1b.\x1b/\x1b]",
                     {Ext(39), Ext(40), Ext(41), Ext(43), Ext(51), Ext(52), Ext(53), Ext(27)}},
        SequenceCase{"Alt-O alone", "\x1bO", {Ext(24)}},
        SequenceCase{"Alt-[ alone", "\x1b[", {Ext(26)}},
        SequenceCase{"Alt-O then Enter", "\x1bO\r", {Ext(24), "\r"}},
        SequenceCase{"Esc then Enter", "\x1b\r", {"\x1b", "\r"}},
        SequenceCase{"Esc then Tab", "\x1b\t", {"\x1b", "\t"}},
        SequenceCase{"Esc then Backspace", "\x1b\x7f", {"\x1b", "\b"}},
        SequenceCase{"Esc then Ctrl-A", "\x1b\x01", {"\x1b", "\x01"}},
        SequenceCase{"Esc then space", "\x1b ", {"\x1b", " "}},
        SequenceCase{"Esc then e acute", "\x1b\xc3\xa9", {"\x1b", "\x82"}},
        SequenceCase{"keys around a sequence", "a\x1b[Bb", {"a", Ext(scan::kDown), "b"}},
        // UTF-8 characters become their code page 437 byte, or nothing.
        SequenceCase{"e acute", "\xc3\xa9", {"\x82"}},
        SequenceCase{"light shade", "\xe2\x96\x91", {"\xb0"}},
        // The pictures the PC shows for control codes are text, not keys.
        SequenceCase{"eighth note is text, not Enter", "\xe2\x99\xaa", {Text('\r')}},
        SequenceCase{"left arrow is text, not Esc", "\xe2\x86\x90", {Text('\x1b')}},
        SequenceCase{"inverse bullet is text, not Backspace", "\xe2\x97\x98", {Text('\b')}},
        SequenceCase{"circle is text, not Tab", "\xe2\x97\x8b", {Text('\t')}},
        SequenceCase{"smiley is text, not Ctrl-A", "\xe2\x98\xba", {Text('\x01')}},
        SequenceCase{"house is text, not Backspace", "\xe2\x8c\x82", {Text('\x7f')}},
        SequenceCase{"euro sign has no byte", "\xe2\x82\xac" "x", {"x"}},
        SequenceCase{"emoji has no byte", "\xf0\x9f\x98\x80" "x", {"x"}},
        SequenceCase{"broken UTF-8 is dropped", "\xc3x\xa9y", {"x", "y"}},
        SequenceCase{"overlong UTF-8 is dropped", "\xc0\xafz\xe0\x80\xafz", {"z", "z"}},
        // Unknown sequences go whole, never as typed characters.
        SequenceCase{"unknown tilde code", "\x1b[99~x", {"x"}},
        SequenceCase{"device attributes reply", "\x1b[?1;2cx", {"x"}},
        SequenceCase{"bracketed paste marker", "\x1b[200~x", {"x"}},
        SequenceCase{"keypad 5", "\x1b[Ex", {"x"}},
        SequenceCase{"unknown SS3", "\x1bOex", {"x"}},
        SequenceCase{"Linux console unknown", "\x1b[[Zx", {"x"}}));

// Every picture the PC shows for a control code (1 to 31, and DEL), typed or
// pasted as UTF-8, is that character as text, never the key of its code.
TEST(KeyDecoderGlyphs, PicturesOfControlCodesAreTextNotKeys) {
  // After 31 the step jumps to 0x7F, and from there to 0x80, which ends the loop. Codes 32 to 126
  // are left out because they are printable and have no separate control key to be confused with.
  for (int code = 1; code <= 0x7F; code = code == 31 ? 0x7F : code + 1) {
    std::string typed;
    // Goes from the code to its picture in Unicode and on to UTF-8, the bytes a paste would bring.
    // Code 13 becomes \xe2\x99\xaa, the eighth note of the table above.
    platform::AppendUtf8(typed, platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    const std::vector<Key> keys = Decode(typed, false);
    // An ASSERT, since the next lines read keys[0] and an empty vector has none.
    ASSERT_EQ(keys.size(), 1u) << "code " << code;
    // Text keys carry a NUL after the code and so have two characters. For code 13 that is '\r'
    // and '\0', while Enter is "\r" alone, and a reader of keys can tell them apart by length.
    EXPECT_EQ(keys[0], Text(static_cast<char>(code))) << "code " << code;
    EXPECT_NE(keys[0], platform::CharacterKey(static_cast<char>(code))) << "code " << code;
  }
}

// Each key as the keyboard modes of the common terminals send it. PuTTY's
// VT400 keys send for Insert and Delete what every other mode sends for
// Home and End, and its SCO keys DEL for Delete, which is Backspace
// elsewhere: the common reading wins, unless TERM names SCO's.
struct ModeCase {
  // Labels failures and is also the source of the generated test name, so it may hold any
  // characters.
  const char* mode;
  // Settles bytes that terminals disagree on: \x7f is Backspace under kCommon and Delete under
  // kSco.
  KeyConvention convention;
  std::string bytes;
  std::vector<Key> keys;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.mode; }

class KeyboardModes : public ::testing::TestWithParam<ModeCase> {};

// Does not use Decode, because that helper builds its decoder with the default convention. Each of
// the two rounds has its own decoder and queue, so nothing pending in the first can leak into the
// second.
TEST_P(KeyboardModes, ReadEachKeyAsTheKeyItIs) {
  for (bool byte_by_byte : {false, true}) {
    KeyDecoder decoder(platform::GlyphEncoding::kUtf8, KeyDecoder::kDefaultSequenceTimeout, GetParam().convention);
    std::deque<Key> keys;
    if (byte_by_byte) {
      for (char c : GetParam().bytes) decoder.Feed(std::string_view(&c, 1), kStart, keys);
    } else {
      decoder.Feed(GetParam().bytes, kStart, keys);
    }
    decoder.Expire(kStart + KeyDecoder::kDefaultSequenceTimeout, keys);
    // An EXPECT, so the second round still runs when the first fails; the message tells which one
    // it was. The deque is copied because it cannot be compared with a vector directly.
    EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), GetParam().keys) << (byte_by_byte ? "byte by byte" : "");
  }
}

constexpr KeyConvention kCommon = KeyConvention::kCommon;
constexpr KeyConvention kSco = KeyConvention::kSco;

// Several rows rest on runs of final letters. After ESC O the letters from P stand for F1 onwards,
// so Z is F11 and the next character, [, is F12. Under kSco the run after ESC [ starts at M: P is
// the fourth, F4, and V the tenth, F10. On the application keypad p is 0, so u is 5 and y is 9.
// The same "\x1b[L\x7f" appears under both conventions: Insert and Backspace under kCommon, Insert
// and Delete under kSco, where \x08 remains Backspace.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardModes,
    ::testing::Values(
        ModeCase{"PuTTY ESC[n~: Home Insert Delete End PgUp PgDn", kCommon,
                 "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
                 {Ext(scan::kHome), Ext(scan::kInsert), Ext(scan::kDelete), Ext(scan::kEnd), Ext(scan::kPageUp),
                  Ext(scan::kPageDown)}},
        ModeCase{"PuTTY ESC[n~: F1 F5 F10 F11 F12", kCommon, "\x1b[11~\x1b[15~\x1b[21~\x1b[23~\x1b[24~",
                 {Ext(scan::kF1), Ext(scan::kF1 + 4), Ext(scan::kF10), Ext(scan::kF11), Ext(scan::kF12)}},
        ModeCase{"PuTTY Linux: F1 to F5, then F6", kCommon, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E\x1b[17~",
                 {Ext(scan::kF1), Ext(scan::kF1 + 1), Ext(scan::kF1 + 2), Ext(scan::kF1 + 3), Ext(scan::kF1 + 4),
                  Ext(scan::kF1 + 5)}},
        ModeCase{"PuTTY Xterm R6: F1 to F4, then F5", kCommon, "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~",
                 {Ext(scan::kF1), Ext(scan::kF1 + 1), Ext(scan::kF1 + 2), Ext(scan::kF1 + 3), Ext(scan::kF1 + 4)}},
        ModeCase{"PuTTY VT400: Insert and Delete read as Home and End", kCommon, "\x1b[1~\x1b[4~\x1b[2~\x1b[5~",
                 {Ext(scan::kHome), Ext(scan::kEnd), Ext(scan::kInsert), Ext(scan::kPageUp)}},
        ModeCase{"PuTTY VT100+: F1 to F12", kCommon,
                 "\x1bOP\x1bOQ\x1bOR\x1bOS\x1bOT\x1bOU\x1bOV\x1bOW\x1bOX\x1bOY\x1bOZ\x1bO[",
                 {Ext(scan::kF1), Ext(scan::kF1 + 1), Ext(scan::kF1 + 2), Ext(scan::kF1 + 3), Ext(scan::kF1 + 4),
                  Ext(scan::kF1 + 5), Ext(scan::kF1 + 6), Ext(scan::kF1 + 7), Ext(scan::kF1 + 8), Ext(scan::kF10),
                  Ext(scan::kF11), Ext(scan::kF12)}},
        ModeCase{"PuTTY SCO keys, TERM xterm: Insert, and DEL as Backspace", kCommon, "\x1b[L\x7f\x1b[H\x1b[F",
                 {Ext(scan::kInsert), "\b", Ext(scan::kHome), Ext(scan::kEnd)}},
        ModeCase{"PuTTY SCO keys, TERM scoansi: Insert Delete Backspace PgUp PgDn", kSco,
                 "\x1b[L\x7f\x08\x1b[I\x1b[G\x1b[H\x1b[F",
                 {Ext(scan::kInsert), Ext(scan::kDelete), "\b", Ext(scan::kPageUp), Ext(scan::kPageDown),
                  Ext(scan::kHome), Ext(scan::kEnd)}},
        ModeCase{"PuTTY SCO keys, TERM scoansi: F1 F4 F10 F12, arrows", kSco, "\x1b[M\x1b[P\x1b[V\x1b[X\x1b[A",
                 {Ext(scan::kF1), Ext(scan::kF1 + 3), Ext(scan::kF10), Ext(scan::kF12), Ext(scan::kUp)}},
        ModeCase{"PuTTY rxvt Home and End", kCommon, "\x1b[H\x1bOw", {Ext(scan::kHome), Ext(scan::kEnd)}},
        ModeCase{"rxvt Home and End", kCommon, "\x1b[7~\x1b[8~", {Ext(scan::kHome), Ext(scan::kEnd)}},
        ModeCase{"application keypad: Enter and digits", kCommon, "\x1bOM\x1bOp\x1bOq\x1bOu\x1bOy",
                 {"\r", "0", "1", "5", "9"}},
        ModeCase{"application keypad: operators and point", kCommon, "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo",
                 {"*", "+", "+", "-", ".", "/"}},
        ModeCase{"xterm: SS3 arrows, Home, End", kCommon, "\x1bOA\x1bOH\x1bOF",
                 {Ext(scan::kUp), Ext(scan::kHome), Ext(scan::kEnd)}},
        ModeCase{"xterm: Ctrl and Shift arrows, F5 with Ctrl", kCommon, "\x1b[1;5C\x1b[1;2D\x1b[15;5~",
                 {Ext(scan::kRight), Ext(scan::kLeft), Ext(scan::kF1 + 4)}}),
    [](const ::testing::TestParamInfo<ModeCase>& mode) {
      // GoogleTest takes only letters, digits and underscores in a parameter name and demands that
      // names differ. Replacing the other characters could make two modes alike, so the row's
      // index is added: "rxvt Home and End" becomes rxvt_Home_and_End_10.
      std::string name;
      // The cast matters for bytes above 0x7F, which may be negative as char, and std::isalnum is
      // undefined for negative values other than EOF.
      for (char c : std::string(mode.param.mode)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name + "_" + std::to_string(mode.index);
    });

// "ansi" is here because it is the tail of "scoansi" and must not be taken for it, while
// "putty-sco" shows that sco need not come first. A null pointer, which getenv returns for an
// unset TERM, has to give the common convention.
TEST(KeyConventions, OfTerm) {
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("scoansi"), KeyConvention::kSco);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("sco"), KeyConvention::kSco);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("xterm"), KeyConvention::kCommon);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("putty-sco"), KeyConvention::kSco);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("putty"), KeyConvention::kCommon);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm("ansi"), KeyConvention::kCommon);
  EXPECT_EQ(KeyDecoder::ConventionOfTerm(nullptr), KeyConvention::kCommon);
}

// One decoder and one queue last for a whole test, so pending bytes carry over from call to call
// and keys pile up in order.
class KeyDecoderTiming : public ::testing::Test {
 protected:
  void Feed(std::string_view bytes, std::chrono::milliseconds at) { decoder.Feed(bytes, kStart + at, keys); }
  void Expire(std::chrono::milliseconds at) { decoder.Expire(kStart + at, keys); }
  // Copies the queue without emptying it, so a later check in the same test must list the earlier
  // keys again.
  std::vector<Key> Keys() const { return {keys.begin(), keys.end()}; }

  KeyDecoder decoder;
  std::deque<Key> keys;
};

TEST_F(KeyDecoderTiming, LoneEscWaitsForTheTimeoutFromItsArrival) {
  Feed("\x1b", 5ms);
  // The wait counts from the arrival at 5 ms. A caller sleeps until this instant and then calls
  // Expire.
  ASSERT_EQ(decoder.Deadline(), kStart + 5ms + KeyDecoder::kDefaultSequenceTimeout);
  // One millisecond early must yield nothing, and the very instant of the deadline must yield the
  // Esc. Together the two calls fix the comparison at "reached".
  Expire(5ms + KeyDecoder::kDefaultSequenceTimeout - 1ms);
  EXPECT_TRUE(keys.empty());
  Expire(5ms + KeyDecoder::kDefaultSequenceTimeout);
  EXPECT_EQ(Keys(), std::vector<Key>{"\x1b"});
  // With nothing pending there is no deadline, so a caller may wait for input without a limit.
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

// The parameter 24 is itself cut between reads, 2 and then 4~, so the digits gathered so far have
// to be kept along with the state. The whole takes 30 ms, and no Expire is needed because the
// final ~ completes the key.
TEST_F(KeyDecoderTiming, SequenceSplitAcrossReadsWithinTheTimeoutIsOneKey) {
  Feed("\x1b", 0ms);
  Feed("[", 10ms);
  Feed("2", 20ms);
  Feed("4~", 30ms);
  EXPECT_EQ(Keys(), std::vector<Key>{ExtendedKey(scan::kF12)});
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

// Over SSH or telnet the bytes of one key can come tens of milliseconds apart.
TEST_F(KeyDecoderTiming, ArrowSplitOverASlowLinkIsStillOneKey) {
  Feed("\x1b", 0ms);
  // 90 ms is still within the default wait; the same bytes coming 100 ms after the Esc are read as
  // typed keys in a test below.
  Feed("[D", 90ms);
  EXPECT_EQ(Keys(), std::vector<Key>{ExtendedKey(scan::kLeft)});
}

TEST(KeyDecoderEscDelay, WaitsTheTimeGiven) {
  KeyDecoder decoder(platform::GlyphEncoding::kUtf8, 300ms);
  std::deque<Key> keys;
  decoder.Feed("\x1b", kStart, keys);
  EXPECT_EQ(decoder.Deadline(), kStart + 300ms);
  // 250 ms after the Esc would be too late for the default wait but is inside the 300 ms given
  // here, so this is still the left arrow.
  decoder.Feed("[D", kStart + 250ms, keys);
  // Starts a wait of its own at 1 s, ending at 1.3 s. At 1.299 s the queue must hold only the
  // arrow, and at 1.3 s the Esc joins it.
  decoder.Feed("\x1b", kStart + 1s, keys);
  decoder.Expire(kStart + 1s + 299ms, keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{ExtendedKey(scan::kLeft)});
  decoder.Expire(kStart + 1s + 300ms, keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), (std::vector<Key>{ExtendedKey(scan::kLeft), "\x1b"}));
}

struct EscDelayCase {
  const char* value;  // nullptr: ESCDELAY not set
  std::chrono::milliseconds wait;
};

// Streaming a null const char* is undefined, so the unset case needs a text of its own.
void PrintTo(const EscDelayCase& c, std::ostream* os) { *os << (c.value ? c.value : "(unset)"); }

class EscDelayValues : public ::testing::TestWithParam<EscDelayCase> {};

TEST_P(EscDelayValues, GiveTheWaitAfterEsc) {
  EXPECT_EQ(KeyDecoder::SequenceTimeoutFrom(GetParam().value), GetParam().wait);
}

// A value counts only if it is digits throughout; "12ms", " 12" and "-5" fall back to 100 ms.
// Numbers above 1000 are held at 1000 ms, so "5000" gives one second, and so do twenty nines,
// which exceed 64 bits and must not wrap round. "0" is valid and means no wait.
INSTANTIATE_TEST_SUITE_P(Table, EscDelayValues,
                         ::testing::Values(EscDelayCase{nullptr, 100ms}, EscDelayCase{"", 100ms},
                                           EscDelayCase{"25", 25ms}, EscDelayCase{"0", 0ms},
                                           EscDelayCase{"1000", 1000ms}, EscDelayCase{"5000", 1000ms},
                                           EscDelayCase{"99999999999999999999", 1000ms},
                                           EscDelayCase{"-5", 100ms}, EscDelayCase{"abc", 100ms},
                                           EscDelayCase{"12ms", 100ms}, EscDelayCase{" 12", 100ms}));

TEST_F(KeyDecoderTiming, BytesAfterTheTimeoutFollowAnEscKey) {
  Feed("\x1b", 0ms);
  Feed("[A", 100ms);  // no Expire in between: the read itself decides the Esc
  // Bytes that arrive right at the deadline are already late: the Esc goes out first, then [ and A
  // follow as plain characters, not as Up.
  EXPECT_EQ(Keys(), (std::vector<Key>{"\x1b", "[", "A"}));
}

TEST_F(KeyDecoderTiming, UnfinishedSequenceIsDroppedAtTheTimeout) {
  // Once a parameter has begun, the timeout yields no key, whereas a bare "\x1b[" would come out
  // as Alt-[. The x afterwards shows that the decoder has left the sequence and does not take x
  // for its final letter.
  Feed("\x1b[1;", 0ms);
  Expire(KeyDecoder::kDefaultSequenceTimeout);
  Feed("x", 200ms);
  EXPECT_EQ(Keys(), std::vector<Key>{"x"});
}

TEST_F(KeyDecoderTiming, UnfinishedUtf8IsDroppedAtTheTimeout) {
  Feed("\xe2\x96", 0ms);
  // Part of a character needs a deadline as much as an Esc does, or the caller would never know to
  // call Expire.
  EXPECT_TRUE(decoder.Deadline().has_value());
  Feed("\x91", 10ms);
  EXPECT_EQ(Keys(), std::vector<Key>{"\xb0"});
  // A lead byte with nothing after it vanishes on expiry, and the a that follows is read afresh.
  Feed("\xe2", 20ms);
  Expire(20ms + KeyDecoder::kDefaultSequenceTimeout);
  Feed("a", 100ms);
  EXPECT_EQ(Keys(), (std::vector<Key>{"\xb0", "a"}));
}

// The LF belongs to the Enter even when it comes in a read of its own, 5 ms later. The decoder
// therefore has to remember the CR after its key is complete.
TEST_F(KeyDecoderTiming, TelnetLineFeedSplitFromItsReturnIsStillOneEnter) {
  Feed("\r", 0ms);
  Feed("\n", 5ms);
  EXPECT_EQ(Keys(), std::vector<Key>{"\r"});
}

TEST_F(KeyDecoderTiming, LineFeedTypedLaterIsCtrlJ) {
  Feed("\r", 0ms);
  // A full second after the CR the LF is a key of its own. Without a limit in time, Ctrl-J after
  // Enter would be lost.
  Feed("\n", 1000ms);
  EXPECT_EQ(Keys(), (std::vector<Key>{"\r", "\n"}));
}

TEST_F(KeyDecoderTiming, OverlongGarbageIsDroppedWithoutWaiting) {
  // Forty digits with no final letter go beyond the length the decoder puts up with. It must have
  // given up by the time x comes 1 ms later, or x would end the sequence and be dropped with it.
  Feed("\x1b[" + std::string(40, '1'), 0ms);
  Feed("x", 1ms);
  EXPECT_EQ(Keys(), std::vector<Key>{"x"});
}

TEST(KeyDecoderCp437, RawBytesAreTheirOwnCharacters) {
  KeyDecoder decoder(platform::GlyphEncoding::kCp437);
  std::deque<Key> keys;
  // \x82 and \xb0 are not valid UTF-8 here, yet each is a whole character in this encoding and
  // passes unchanged, with no wait for further bytes. Escape sequences are decoded as before.
  decoder.Feed("\x82\xb0\x1b[A", kStart, keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), (std::vector<Key>{"\x82", "\xb0", ExtendedKey(scan::kUp)}));
}

}  // namespace
