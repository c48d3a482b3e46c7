/*
 * Checks AppendConsoleKeys, which turns one console key event into no key, one key or several.
 * Most tests are tables of an event and the keys it must give, with a fresh queue for each event.
 * The Alt composition test instead feeds a series of events into one queue. The last test runs the
 * same keystroke through KeyDecoder as terminal bytes and requires equal keys from both.
 */
#include "platform/terminal/console_keys.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "platform/terminal/key_decoder.h"

namespace {

using platform::CharacterKey;
using platform::ConsoleKeyEvent;
using platform::ExtendedKey;
using platform::Key;
namespace scan = platform::scan;
namespace vk = platform::virtual_key;
namespace ck = platform::control_key;

constexpr std::uint32_t kAlt = ck::kLeftAlt;
constexpr std::uint32_t kCtrl = ck::kLeftCtrl;
// It includes an Alt bit, so the code must recognize the pair before it treats the event as a
// plain Alt key.
constexpr std::uint32_t kAltGr = ck::kRightAlt | ck::kLeftCtrl;  // as the console reports it
constexpr std::uint32_t kEnhanced = ck::kEnhancedKey;

// A key going down once. Releases and repeat counts other than 1 are written out as
// ConsoleKeyEvent in the tables.
ConsoleKeyEvent Press(std::uint16_t virtual_key, std::uint16_t scan_code, char16_t character,
                      std::uint32_t control_keys = 0) {
  return ConsoleKeyEvent{true, 1, virtual_key, scan_code, character, control_keys};
}

std::vector<Key> KeysOf(const ConsoleKeyEvent& event) {
  std::deque<Key> keys;
  platform::AppendConsoleKeys(event, keys);
  return {keys.begin(), keys.end()};
}

// A lone escape byte might be the start of a sequence, so the decoder may hold it back. Expiring
// ten seconds after the bytes came forces out whatever is still pending, which the plain Esc case
// needs.
std::vector<Key> Decoded(const std::string& bytes) {
  platform::KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.Feed(bytes, platform::TimePoint{}, keys);
  decoder.Expire(platform::TimePoint{} + std::chrono::seconds(10), keys);
  return {keys.begin(), keys.end()};
}

struct Case {
  const char* what;
  ConsoleKeyEvent event;
  std::vector<Key> keys;
};

// The enhanced bit tells the grey keys from the keypad, but both give the same key, as the two
// entries for up show. F1 to F10 count on from scan::kF1, so F5 is kF1 + 4, while F11 and F12 have
// constants of their own.
TEST(ConsoleKeys, EditingAndFunctionKeysAreTheirPcScanCodes) {
  const Case cases[] = {
      {"up", Press(vk::kUp, 0x48, 0, kEnhanced), {ExtendedKey(scan::kUp)}},
      {"down", Press(vk::kDown, 0x50, 0, kEnhanced), {ExtendedKey(scan::kDown)}},
      {"left", Press(vk::kLeft, 0x4B, 0, kEnhanced), {ExtendedKey(scan::kLeft)}},
      {"right", Press(vk::kRight, 0x4D, 0, kEnhanced), {ExtendedKey(scan::kRight)}},
      {"home", Press(vk::kHome, 0x47, 0, kEnhanced), {ExtendedKey(scan::kHome)}},
      {"end", Press(vk::kEnd, 0x4F, 0, kEnhanced), {ExtendedKey(scan::kEnd)}},
      {"page up", Press(vk::kPrior, 0x49, 0, kEnhanced), {ExtendedKey(scan::kPageUp)}},
      {"page down", Press(vk::kNext, 0x51, 0, kEnhanced), {ExtendedKey(scan::kPageDown)}},
      {"insert", Press(vk::kInsert, 0x52, 0, kEnhanced), {ExtendedKey(scan::kInsert)}},
      {"delete", Press(vk::kDelete, 0x53, 0, kEnhanced), {ExtendedKey(scan::kDelete)}},
      {"keypad up without Num Lock", Press(vk::kUp, 0x48, 0), {ExtendedKey(scan::kUp)}},
      {"F1", Press(vk::kF1, 0x3B, 0), {ExtendedKey(scan::kF1)}},
      {"F5", Press(vk::kF1 + 4, 0x3F, 0), {ExtendedKey(scan::kF1 + 4)}},
      {"F10", Press(vk::kF1 + 9, 0x44, 0), {ExtendedKey(scan::kF10)}},
      {"F11", Press(vk::kF1 + 10, 0x57, 0), {ExtendedKey(scan::kF11)}},
      {"F12", Press(vk::kF1 + 11, 0x58, 0), {ExtendedKey(scan::kF12)}},
      // The key decoder keeps a key's plain code whatever the modifiers.
      {"shift and F3", Press(vk::kF1 + 2, 0x3D, 0, ck::kShift), {ExtendedKey(scan::kF1 + 2)}},
      {"ctrl and right", Press(vk::kRight, 0x4D, 0, kCtrl | kEnhanced), {ExtendedKey(scan::kRight)}},
      {"alt and the grey home", Press(vk::kHome, 0x47, 0, kAlt | kEnhanced), {ExtendedKey(scan::kHome)}},
      {"Num Lock on, shift and keypad delete", Press(vk::kDelete, 0x53, 0, ck::kShift | ck::kNumLock),
       {ExtendedKey(scan::kDelete)}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.event), c.keys) << c.what;
}

TEST(ConsoleKeys, KeysOfTheirOwnAndCharacters) {
  // Keys with a code of their own are told by virtual key: Backspace stays Backspace though Ctrl
  // changes its character from 0x08 to 0x7F. Other keys go by character, turned into its code page
  // 437 byte, so e acute is 0x82. Ctrl and A gives character 1 as an ordinary key, while a pasted
  // picture of a control code gives a typed control character.
  const Case cases[] = {
      {"enter", Press(vk::kReturn, 0x1C, u'\r'), {platform::kEnterKey}},
      {"keypad enter", Press(vk::kReturn, 0x1C, u'\r', kEnhanced), {platform::kEnterKey}},
      {"esc", Press(vk::kEscape, 0x01, 0x1B), {platform::kEscKey}},
      {"backspace", Press(vk::kBack, 0x0E, 0x08), {platform::kBackspaceKey}},
      {"ctrl and backspace", Press(vk::kBack, 0x0E, 0x7F, kCtrl), {platform::kBackspaceKey}},
      {"tab", Press(vk::kTab, 0x0F, u'\t'), {platform::kTabKey}},
      {"shift and tab", Press(vk::kTab, 0x0F, u'\t', ck::kShift), {ExtendedKey(scan::kShiftTab)}},
      {"a", Press('A', 0x1E, u'a'), {CharacterKey('a')}},
      {"shift and a", Press('A', 0x1E, u'A', ck::kShift), {CharacterKey('A')}},
      {"caps lock and a", Press('A', 0x1E, u'A', ck::kCapsLock), {CharacterKey('A')}},
      {"a digit on the keypad", Press(vk::kNumpad0 + 7, 0x47, u'7', ck::kNumLock), {CharacterKey('7')}},
      {"space", Press(' ', 0x39, u' '), {CharacterKey(' ')}},
      {"e acute", Press(0xBA, 0x1A, u'\u00E9'), {CharacterKey('\x82')}},
      {"pound sign", Press('3', 0x04, u'\u00A3', ck::kShift), {CharacterKey('\x9C')}},
      {"a box drawing character pasted", Press(0, 0, u'\u2554'), {CharacterKey('\xC9')}},
      {"the picture of 13 pasted", Press(0, 0, u'\u266A'), {platform::TypedControlCharacter('\x0D')}},
      {"the picture of DEL pasted", Press(0, 0, u'\u2302'), {platform::TypedControlCharacter('\x7F')}},
      {"ctrl and a", Press('A', 0x1E, 0x01, kCtrl), {CharacterKey('\x01')}},
      {"ctrl and z", Press('Z', 0x2C, 0x1A, ck::kRightCtrl), {CharacterKey('\x1A')}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.event), c.keys) << c.what;
}

TEST(ConsoleKeys, AltGivesTheAltCodeAndAltGrTheCharacter) {
  // With Alt the virtual key decides, so "q", "Q" or no character at all make no difference. The
  // code is not simply the scan code: Q gives 16, equal to its scan code 0x10, but 1 gives 120
  // although its scan code is 2. A key without an Alt code falls back to its character. With AltGr
  // only the character counts, and where there is none, or code page 437 lacks it, nothing comes,
  // not even the Alt code.
  const Case cases[] = {
      {"alt and q", Press('Q', 0x10, u'q', kAlt), {ExtendedKey(16)}},
      {"alt and shift and q", Press('Q', 0x10, u'Q', kAlt | ck::kShift), {ExtendedKey(16)}},
      {"alt and x", Press('X', 0x2D, u'x', ck::kRightAlt), {ExtendedKey(45)}},
      {"alt and 1", Press('1', 0x02, u'1', kAlt), {ExtendedKey(120)}},
      {"alt and m, no character given", Press('M', 0x32, 0, kAlt), {ExtendedKey(50)}},
      {"alt and =, no character given", Press(0xBB, 0x0D, 0, kAlt), {ExtendedKey(131)}},
      {"alt and a key with no Alt code", Press(0xBF, 0x35, u'!', kAlt), {CharacterKey('!')}},
      {"AltGr and the key of @", Press('Q', 0x10, u'@', kAltGr), {CharacterKey('@')}},
      {"AltGr and the key of {", Press('7', 0x08, u'{', kAltGr), {CharacterKey('{')}},
      {"AltGr and a character code page 437 lacks", Press('E', 0x12, u'\u20AC', kAltGr), {}},
      {"ctrl and alt and a key typing none", Press('K', 0x25, 0, kAltGr), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.event), c.keys) << c.what;
}

TEST(ConsoleKeys, ReleasesModifiersAndRepeats) {
  // Shift, Ctrl and Alt alone type nothing, and neither does half of a surrogate pair, which is no
  // character by itself. A repeat count of 3 gives the key three times, and a count of 0 still
  // gives it once, so a press is not lost.
  const Case cases[] = {
      {"a release", ConsoleKeyEvent{false, 1, 'A', 0x1E, u'a', 0}, {}},
      {"shift alone", Press(0x10, 0x2A, 0, ck::kShift), {}},
      {"ctrl alone", Press(0x11, 0x1D, 0, kCtrl), {}},
      {"alt alone", Press(vk::kMenu, 0x38, 0, kAlt), {}},
      {"keypad 5 without Num Lock", Press(vk::kClear, 0x4C, 0), {}},
      {"a lone surrogate", Press(0, 0, u'\xD83D'), {}},
      {"held down: three repeats", ConsoleKeyEvent{true, 3, vk::kDown, 0x50, 0, kEnhanced},
       {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), ExtendedKey(scan::kDown)}},
      {"a repeat count of none is one", ConsoleKeyEvent{true, 0, 'B', 0x30, u'b', 0}, {CharacterKey('b')}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysOf(c.event), c.keys) << c.what;
}

TEST(ConsoleKeys, AltOnTheKeypadComposesACharacterThatComesWithAltsRelease) {
  // Alt held, 1 3 0 typed on the keypad (Num Lock off: End, PgDn, Ins),
  // then Alt let go: the console gives the character with the release.
  const ConsoleKeyEvent typed[] = {
      Press(vk::kMenu, 0x38, 0, kAlt),
      Press(vk::kEnd, 0x4F, 0, kAlt),
      Press(vk::kNext, 0x51, 0, kAlt),
      Press(vk::kInsert, 0x52, 0, kAlt),
      Press(vk::kNumpad0 + 4, 0x4B, 0, kAlt | ck::kNumLock),
      ConsoleKeyEvent{false, 1, vk::kMenu, 0x38, u'\u00E9', 0},
  };
  // One queue for the whole series, so a stray key from any of the presses would show in the
  // result. The keypad presses lack the enhanced bit; with it, Alt and Home gives the Home key in
  // the table further up.
  std::deque<Key> keys;
  for (const ConsoleKeyEvent& event : typed) platform::AppendConsoleKeys(event, keys);
  // The code typed was 130, which is 0x82, the e acute. Releases otherwise give nothing; the
  // release of Alt is the exception when it carries a character.
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{CharacterKey('\x82')});
}

TEST(ConsoleKeys, TheSameKeysAsTheTerminalsDecoderGives) {
  struct Pair {
    const char* what;
    ConsoleKeyEvent event;
    std::string bytes;  // what a terminal sends for the same key
  };
  // The two sides may differ in raw form and still mean one key: Backspace is character 0x08 from
  // the console but byte 0x7F from a terminal. Shift in the F10 sequence is dropped on both sides,
  // and an escape byte before a letter or digit stands for Alt. The literal for Alt and 0 is split
  // so that the hex escape does not take in the digit.
  const Pair pairs[] = {
      {"up", Press(vk::kUp, 0x48, 0, kEnhanced), "\x1b[A"},
      {"delete", Press(vk::kDelete, 0x53, 0, kEnhanced), "\x1b[3~"},
      {"F1", Press(vk::kF1, 0x3B, 0), "\x1bOP"},
      {"F10", Press(vk::kF1 + 9, 0x44, 0), "\x1b[21~"},
      {"shift and F10", Press(vk::kF1 + 9, 0x44, 0, ck::kShift), "\x1b[21;2~"},
      {"shift and tab", Press(vk::kTab, 0x0F, u'\t', ck::kShift), "\x1b[Z"},
      {"enter", Press(vk::kReturn, 0x1C, u'\r'), "\r"},
      {"backspace", Press(vk::kBack, 0x0E, 0x08), "\x7f"},
      {"esc", Press(vk::kEscape, 0x01, 0x1B), "\x1b"},
      {"ctrl and c", Press('C', 0x2E, 0x03, kCtrl), "\x03"},
      {"alt and p", Press('P', 0x19, u'p', kAlt), "\x1bp"},
      {"alt and 0", Press('0', 0x0B, u'0', kAlt), "\x1b" "0"},
      {"e acute", Press(0xBA, 0x1A, u'\u00E9'), "\xC3\xA9"},
      {"the picture of 27 pasted", Press(0, 0, u'\u2190'), "\xE2\x86\x90"},
  };
  // No expected key is listed: the two results are held against each other, so a change to one
  // path's mapping has to be made in the other too.
  for (const Pair& p : pairs) EXPECT_EQ(KeysOf(p.event), Decoded(p.bytes)) << p.what;
}

}  // namespace
