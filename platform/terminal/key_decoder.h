#pragma once
// Turns the bytes a terminal sends into PC keys: control characters, the
// escape sequences of the arrows, editing and function keys (CSI, SS3, VT220
// and Linux console forms, with or without modifiers; PuTTY's keyboard modes,
// the numeric keypad in application mode), Esc before a printable
// key as Alt and that key, and UTF-8 characters as their code page 437 byte
// (the pictures of control codes as typed text, never as keys). Pure: the
// caller reads the terminal and says what time it is, so sequences split
// across reads and the lone Esc key (an Esc that nothing follows for a
// moment) are decided here.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console_device.h"
#include "platform/core/glyph_encoding.h"

namespace platform {

// The scan code of Alt and a key of the main block, by the character the key
// types (letters in either case); none for a key with no Alt code.
std::optional<std::uint8_t> AltScanCode(char c);

// Where terminals send the same bytes for different keys, which keys they
// are: those of most terminals, or those of SCO consoles' keys (DEL is
// Delete, CSI M to X are F1 to F12, CSI I and G Page Up and Down).
enum class KeyConvention { kCommon, kSco };

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence before it counts as the
  // Esc key; also how long a CR waits for the LF or NUL a telnet client adds.
  // Long enough for the bytes of one key split over SSH or telnet.
  static constexpr std::chrono::milliseconds kDefaultSequenceTimeout{100};
  static constexpr std::chrono::milliseconds kLongestSequenceTimeout{1000};
  // The wait that ESCDELAY asks for, in milliseconds as curses reads it: the
  // default where it is unset or not a number, at most the longest.
  static std::chrono::milliseconds SequenceTimeoutFrom(const char* escdelay);

  // The convention TERM names: SCO's for a name that begins with "sco"
  // ("scoansi") or ends in "-sco" ("putty-sco"), the common one otherwise
  // (also where TERM is unset).
  static KeyConvention ConventionOfTerm(const char* term);

  explicit KeyDecoder(GlyphEncoding encoding = GlyphEncoding::kUtf8,
                      std::chrono::milliseconds sequence_timeout = kDefaultSequenceTimeout,
                      KeyConvention convention = KeyConvention::kCommon)
      : encoding_(encoding), sequence_timeout_(sequence_timeout), convention_(convention) {}

  // Bytes read at `now`; the keys they complete are appended to `keys`.
  void Feed(std::string_view bytes, TimePoint now, std::deque<Key>& keys);
  // When an unfinished sequence is decided if nothing more arrives.
  std::optional<TimePoint> Deadline() const;
  // Decides an unfinished sequence whose deadline has come: a lone Esc is the
  // Esc key, Esc and "O" or "[" is Alt and that key, anything else unfinished
  // is dropped.
  void Expire(TimePoint now, std::deque<Key>& keys);

 private:
  enum class Progress { kIncomplete, kDone };
  Progress Decode(std::deque<Key>& keys);
  Progress DecodeEscape(std::deque<Key>& keys);
  void EscapeAndKey(std::deque<Key>& keys);
  Progress DecodeUtf8(std::deque<Key>& keys);
  void Take(std::size_t length) { pending_.erase(0, length); }

  GlyphEncoding encoding_;
  std::chrono::milliseconds sequence_timeout_;
  KeyConvention convention_;
  std::string pending_;          // bytes not yet decided
  TimePoint pending_since_{};
  TimePoint now_{};  // the time of the read being decoded
  std::optional<TimePoint> cr_at_;  // an Enter that a LF or NUL may still follow
};

}  // namespace platform
