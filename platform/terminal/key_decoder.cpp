#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/console/keys.h"
#include "platform/core/code_page_437.h"

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any sequence a key sends: the rest is garbage, dropped.
constexpr std::size_t kLongestSequence = 32;

struct FinalKey {
  char final;
  std::uint8_t scan;
};

// CSI <modifiers> final: xterm, VTE, tmux, screen, PuTTY, Windows Terminal;
// Insert as PuTTY's SCO keys send it.
constexpr std::array<FinalKey, 12> kCsiFinals = {{
    {'A', scan::kUp}, {'B', scan::kDown}, {'C', scan::kRight}, {'D', scan::kLeft},
    {'H', scan::kHome}, {'F', scan::kEnd}, {'Z', scan::kShiftTab}, {'L', scan::kInsert},
    {'P', scan::kF1}, {'Q', scan::kF1 + 1}, {'R', scan::kF1 + 2}, {'S', scan::kF1 + 3},
}};

// SS3 final: the same keys where the terminal sends ESC O; F5 to F12 as
// PuTTY's VT100+ function keys send them; End as PuTTY's rxvt Home and End
// send it (the same bytes as the application keypad's 7: End, the key a
// sysop more likely has set up, wins).
constexpr std::array<FinalKey, 19> kSs3Finals = {{
    {'A', scan::kUp}, {'B', scan::kDown}, {'C', scan::kRight}, {'D', scan::kLeft},
    {'H', scan::kHome}, {'F', scan::kEnd}, {'w', scan::kEnd},
    {'P', scan::kF1}, {'Q', scan::kF1 + 1}, {'R', scan::kF1 + 2}, {'S', scan::kF1 + 3},
    {'T', scan::kF1 + 4}, {'U', scan::kF1 + 5}, {'V', scan::kF1 + 6}, {'W', scan::kF1 + 7},
    {'X', scan::kF1 + 8}, {'Y', scan::kF10}, {'Z', scan::kF11}, {'[', scan::kF12},
}};

struct FinalCharacter {
  char final;
  char character;
};

// SS3 final of the numeric keypad in application mode (PuTTY, xterm): the
// character the key types, Enter among them.
constexpr std::array<FinalCharacter, 16> kKeypadFinals = {{
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', '+'}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'x', '8'}, {'y', '9'},
}};

// CSI final of SCO function keys (TERM scoansi and the like): F1 to F12,
// and Page Up and Down. Insert (CSI L) is read on every terminal.
constexpr std::array<FinalKey, 14> kScoFinals = {{
    {'M', scan::kF1}, {'N', scan::kF1 + 1}, {'O', scan::kF1 + 2}, {'P', scan::kF1 + 3}, {'Q', scan::kF1 + 4},
    {'R', scan::kF1 + 5}, {'S', scan::kF1 + 6}, {'T', scan::kF1 + 7}, {'U', scan::kF1 + 8}, {'V', scan::kF10},
    {'W', scan::kF11}, {'X', scan::kF12}, {'I', scan::kPageUp}, {'G', scan::kPageDown},
}};

// ESC [ [ final: the Linux console's F1 to F5.
constexpr std::array<FinalKey, 5> kLinuxFinals = {{
    {'A', scan::kF1}, {'B', scan::kF1 + 1}, {'C', scan::kF1 + 2}, {'D', scan::kF1 + 3}, {'E', scan::kF1 + 4},
}};

struct TildeKey {
  int number;
  std::uint8_t scan;
};

// CSI number <;modifiers> ~: the VT220 editing keypad and function keys
// (rxvt sends 7 and 8 for Home and End).
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, scan::kHome}, {2, scan::kInsert}, {3, scan::kDelete}, {4, scan::kEnd}, {5, scan::kPageUp},
    {6, scan::kPageDown}, {7, scan::kHome}, {8, scan::kEnd},
    {11, scan::kF1}, {12, scan::kF1 + 1}, {13, scan::kF1 + 2}, {14, scan::kF1 + 3}, {15, scan::kF1 + 4},
    {17, scan::kF1 + 5}, {18, scan::kF1 + 6}, {19, scan::kF1 + 7}, {20, scan::kF1 + 8}, {21, scan::kF10},
    {23, scan::kF11}, {24, scan::kF12},
}};

template <std::size_t N>
std::optional<Key> LookUpFinal(const std::array<FinalKey, N>& table, char final) {
  for (const FinalKey& entry : table)
    if (entry.final == final) return ExtendedKey(entry.scan);
  return std::nullopt;
}

// A CSI sequence's key from its parameters (digits and ';' only; private
// forms such as replies to queries are no keys) and final byte.
std::optional<Key> CsiKey(std::string_view parameters, char final, KeyConvention convention) {
  if (!std::all_of(parameters.begin(), parameters.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; }))
    return std::nullopt;
  if (convention == KeyConvention::kSco && parameters.empty()) {
    if (auto key = LookUpFinal(kScoFinals, final)) return key;
  }
  if (final != '~') return LookUpFinal(kCsiFinals, final);
  int number = 0;
  for (char c : parameters) {
    if (c == ';') break;  // a modifier follows; the key keeps its plain code
    number = number * 10 + (c - '0');
    if (number > 1000) return std::nullopt;
  }
  for (const TildeKey& entry : kTildeKeys)
    if (entry.number == number) return ExtendedKey(entry.scan);
  return std::nullopt;
}

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The PC numbers its keys row by row, so Alt and a key of the main block has
// the scan code of the key's place in its row; letters in either case.
struct KeyRow {
  std::string_view keys;
  std::uint8_t first_scan;
};
constexpr std::array<KeyRow, 4> kAltRows = {{
    {"1234567890-=", 120}, {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43},
}};

}  // namespace

std::optional<std::uint8_t> AltScanCode(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const KeyRow& row : kAltRows) {
    const std::size_t at = row.keys.find(c);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_scan + at);
  }
  return std::nullopt;
}

KeyConvention KeyDecoder::ConventionOfTerm(const char* term) {
  const std::string_view name = term != nullptr ? term : "";
  return name.starts_with("sco") || name.ends_with("-sco") ? KeyConvention::kSco : KeyConvention::kCommon;
}

std::chrono::milliseconds KeyDecoder::SequenceTimeoutFrom(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultSequenceTimeout;
  long long milliseconds = 0;
  for (const char* c = escdelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kDefaultSequenceTimeout;
    milliseconds = std::min<long long>(milliseconds * 10 + (*c - '0'), kLongestSequenceTimeout.count());
  }
  return std::chrono::milliseconds(milliseconds);
}

std::optional<TimePoint> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_ + sequence_timeout_;
}

void KeyDecoder::Expire(TimePoint now, std::deque<Key>& keys) {
  if (pending_.empty() || now < *Deadline()) return;
  if (pending_ == std::string(1, kEsc)) {
    keys.push_back(kEscKey);
  } else if (pending_.size() == 2 && pending_[0] == kEsc) {
    EscapeAndKey(keys);  // Esc and "O" or "[" that nothing followed
  }
  pending_.clear();
}

void KeyDecoder::EscapeAndKey(std::deque<Key>& keys) {
  // A terminal sends Alt and a key as Esc before the key. Esc before a key of
  // its own (Esc, Enter, Tab, Backspace) or one without an Alt code stays Esc,
  // and the key is decoded after it.
  if (auto scan_code = AltScanCode(pending_[1])) {
    keys.push_back(ExtendedKey(*scan_code));
    Take(2);
  } else {
    keys.push_back(kEscKey);
    Take(1);
  }
}

void KeyDecoder::Feed(std::string_view bytes, TimePoint now, std::deque<Key>& keys) {
  Expire(now, keys);
  now_ = now;
  const std::size_t waiting = pending_.size();
  pending_ += bytes;
  bool decided = false;
  while (!pending_.empty() && Decode(keys) == Progress::kDone) decided = true;
  // What is left started in this read, unless it is what was waiting before
  // (a sequence has its time from its first byte).
  if (decided || waiting == 0) pending_since_ = now;
}

KeyDecoder::Progress KeyDecoder::Decode(std::deque<Key>& keys) {
  const auto byte = static_cast<std::uint8_t>(pending_[0]);
  const bool after_enter = cr_at_ && now_ - *cr_at_ <= sequence_timeout_;
  if (byte == 0x1B) {
    cr_at_.reset();
    return DecodeEscape(keys);
  }
  if (byte >= 0x80) {
    cr_at_.reset();
    if (encoding_ == GlyphEncoding::kUtf8) return DecodeUtf8(keys);
    keys.push_back(CharacterKey(static_cast<char>(byte)));
    Take(1);
    return Progress::kDone;
  }
  Take(1);
  cr_at_.reset();
  switch (byte) {
    case '\r':
      keys.push_back(kEnterKey);
      cr_at_ = now_;
      break;
    case '\n':
      // A telnet client's CR LF is one Enter; a LF alone is Ctrl-J.
      if (!after_enter) keys.push_back("\n");
      break;
    case 0x00:
      break;  // the NUL of a telnet CR NUL, or Ctrl-Space: no PC key
    case 0x7F:
      // SCO keys send DEL for Delete (and Backspace as Ctrl-H); elsewhere
      // it is the Backspace key.
      keys.push_back(convention_ == KeyConvention::kSco ? ExtendedKey(scan::kDelete) : kBackspaceKey);
      break;
    case 0x08:
      keys.push_back(kBackspaceKey);
      break;
    default:
      keys.push_back(CharacterKey(static_cast<char>(byte)));
  }
  return Progress::kDone;
}

KeyDecoder::Progress KeyDecoder::DecodeEscape(std::deque<Key>& keys) {
  if (pending_.size() < 2) return Progress::kIncomplete;
  const char kind = pending_[1];
  if (kind == '[' && pending_.size() >= 3 && pending_[2] == '[') {
    if (pending_.size() < 4) return Progress::kIncomplete;
    if (auto key = LookUpFinal(kLinuxFinals, pending_[3])) keys.push_back(*key);
    Take(4);
    return Progress::kDone;
  }
  if (kind != '[' && kind != 'O') {
    EscapeAndKey(keys);
    return Progress::kDone;
  }
  // Parameter bytes, then intermediate bytes, then the final byte.
  std::size_t at = 2;
  while (at < pending_.size()) {
    const auto c = static_cast<std::uint8_t>(pending_[at]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x3F) {
      if (at == 2) {
        EscapeAndKey(keys);  // no sequence began: Alt and "O" or "["
      } else {
        Take(at);  // broken off by something else: drop what came so far
      }
      return Progress::kDone;
    }
    ++at;
  }
  if (at == pending_.size()) {
    if (pending_.size() > kLongestSequence) pending_.clear();
    return Progress::kIncomplete;
  }
  const std::string_view parameters = std::string_view(pending_).substr(2, at - 2);
  const char final = pending_[at];
  std::optional<Key> key;
  if (kind == '[') {
    key = CsiKey(parameters, final, convention_);
  } else if (std::all_of(parameters.begin(), parameters.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    key = LookUpFinal(kSs3Finals, final);
    for (const FinalCharacter& entry : kKeypadFinals)
      if (!key && entry.final == final) key = CharacterKey(entry.character);
  }
  if (key) keys.push_back(*key);
  Take(at + 1);
  return Progress::kDone;
}

KeyDecoder::Progress KeyDecoder::DecodeUtf8(std::deque<Key>& keys) {
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (lead > 0xF4) length = 0;
  if (length == 0) {
    Take(1);  // no character starts with this byte
    return Progress::kDone;
  }
  for (std::size_t i = 1; i < length && i < pending_.size(); ++i) {
    if (!IsContinuation(static_cast<std::uint8_t>(pending_[i]))) {
      Take(i);  // cut short: drop the broken character, keep what follows
      return Progress::kDone;
    }
  }
  if (pending_.size() < length) return Progress::kIncomplete;
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) code_point = (code_point << 6) | (pending_[i] & 0x3F);
  Take(length);
  constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code_point >= kSmallest[length] && code_point <= 0x10FFFF &&
                     !(code_point >= 0xD800 && code_point <= 0xDFFF);
  if (valid) {
    if (auto byte = UnicodeToCp437(code_point)) {
      // The pictures of control codes are text: the character, not the key.
      const char c = static_cast<char>(*byte);
      keys.push_back(IsControlCode(*byte) ? TypedControlCharacter(c) : CharacterKey(c));
    }
  }
  return Progress::kDone;
}

}  // namespace platform
