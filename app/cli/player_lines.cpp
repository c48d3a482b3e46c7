#include "app/cli/player_lines.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <span>
#include <string>

#include "app/cli/name_field.h"
#include "app/cli/shown_text.h"

namespace app::cli {
namespace {

// Every write below has a length fixed when it is compiled (the compiler
// makes it a store or two), except in the rare wide or escaped field.

constexpr long long PowerOfTen(std::size_t exponent) { return exponent == 0 ? 1 : 10 * PowerOfTen(exponent - 1); }

constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The words below hold text with its first byte lowest.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kEightSpaces = 0x2020202020202020;

std::uint64_t Pair(std::uint32_t below_100) {
  std::uint16_t pair;
  std::memcpy(&pair, kDigitPairs.data() + 2 * below_100, 2);
  return pair;
}

// Digits of a number below 10^8 and how many there are, worked out without
// a branch (the columns of a million lines differ from line to line, and a
// guess of the processor's that fails costs more than the digits).
struct Digits {
  std::uint64_t text;  // the eight digits with leading zeros, the first in the lowest byte
  int length;          // without the leading zeros, at least 1
};

Digits DigitsOf(std::uint32_t value) {
  const std::uint32_t high = value / 10000, low = value % 10000;
  const std::uint64_t text =
      Pair(high / 100) | Pair(high % 100) << 16 | Pair(low / 100) << 32 | Pair(low % 100) << 48;
  const int length = 1 + (value >= 10) + (value >= 100) + (value >= 1000) + (value >= 10000) + (value >= 100000) +
                     (value >= 1000000) + (value >= 10000000);
  return {text, length};
}

// The lowest `bytes` bytes of a word (fewer than eight).
std::uint64_t LowBytes(int bytes) { return (std::uint64_t{1} << (8 * bytes)) - 1; }

// Eight columns holding `value` (its magnitude below 10^7) right-aligned, a
// minus in front where it is negative.
std::uint64_t RightAlignedInEight(std::uint32_t magnitude, bool negative) {
  const Digits digits = DigitsOf(magnitude);
  const int blank = 8 - digits.length;
  const std::uint64_t leading = LowBytes(blank);
  const std::uint64_t minus = negative ? std::uint64_t{0xFF} << (8 * (blank - 1)) : 0;
  const std::uint64_t text = (digits.text & ~leading) | (kEightSpaces & leading);
  return (text & ~minus) | (0x2D2D2D2D2D2D2D2D & minus);
}

// `value` right-aligned in kWidth columns, or in as many as it takes. The
// columns that fit are stored as one word, whose bytes past kWidth the next
// column overwrites.
template <std::size_t kWidth>
char* PutRight(char* at, long long value) {
  static_assert(kWidth >= 2 && kWidth <= 8);
  constexpr long long kLimit = PowerOfTen(kWidth - 1);  // leaving room for a minus
  if (value > -kLimit && value < 10 * kLimit) {
    const auto magnitude = static_cast<std::uint32_t>(value < 0 ? -value : value);
    const std::uint64_t text = RightAlignedInEight(magnitude, value < 0) >> (8 * (8 - kWidth));
    std::memcpy(at, &text, 8);
    return at + kWidth;
  }
  char digits[24];
  const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < kWidth) {
    std::memset(at, ' ', kWidth - length);
    at += kWidth - length;
  }
  std::memcpy(at, digits, length);
  return at + length;
}

char* PutSpaces(char* at) {
  std::memcpy(at, "  ", 2);
  return at + 2;
}

// A name shown as AppendShown shows it, padded to `width` columns.
char* PutShownName(char* at, std::string_view cp437, std::size_t width, platform::GlyphEncoding encoding) {
  std::size_t shown = 0;
  std::string glyph;
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      *at++ = c;
      ++shown;
      continue;
    }
    glyph.clear();
    shown += AppendShown(glyph, std::string_view(&c, 1), encoding);
    std::memcpy(at, glyph.data(), glyph.size());
    at += glyph.size();
  }
  if (shown < width) {
    std::memset(at, ' ', width - shown);
    at += width - shown;
  }
  return at;
}

// A name field in its own width, as PutShownName shows it without its
// trailing spaces: a field of printable bytes only is its own text, so it is
// copied whole (the common case, and a million of them in a long report).
template <std::size_t kWidth>
char* PutNameField(char* at, std::span<const char, kWidth> field, platform::GlyphEncoding encoding) {
  if (!AllPrintable(field)) return PutShownName(at, Trimmed(field), kWidth, encoding);
  std::memcpy(at, field.data(), kWidth);
  return at + kWidth;
}

// MailFileName's text (m7.dat, m-3.dat) in 11 columns, which the widest
// (m-32768.dat) fills: the five digits a mail number may have worked out
// without a branch and stored as a word, then ".dat"; a minus is always
// stored and overwritten by the first digit where there is none.
char* PutMailFile(char* at, std::int16_t number) {
  std::memcpy(at, "m-              ", 16);
  const bool negative = number < 0;
  const auto magnitude = static_cast<std::uint32_t>(negative ? -number : number);
  const std::uint32_t low = magnitude % 10000;
  const std::uint64_t five = ('0' + magnitude / 10000) | Pair(low / 100) << 8 | Pair(low % 100) << 24;
  const int length = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) + (magnitude >= 10000);
  const std::uint64_t text = five >> (8 * (5 - length));
  char* first = at + 1 + negative;
  std::memcpy(first, &text, 8);
  std::memcpy(first + length, ".dat    ", 8);
  return at + 11;
}

// Idle days as they mostly are, 0 to 99, in their six columns and two more
// that the next column overwrites.
constexpr auto kSmallIdleDays = [] {
  std::array<std::uint64_t, 100> columns{};
  for (std::uint64_t days = 0; days < 100; ++days) {
    const std::uint64_t digits = days < 10 ? '0' + days : ('0' + days / 10) | ('0' + days % 10) << 8;
    columns[days] = 0x0000202020202020 | digits << (days < 10 ? 40 : 32);
  }
  return columns;
}();

char* PutIdleDays(char* at, std::int16_t days) {
  if (days < 0 || days >= 100) return PutRight<6>(at, days);
  std::memcpy(at, &kSmallIdleDays[static_cast<std::size_t>(days)], 8);
  return at + 6;
}

std::size_t Index(game::PassOutcome outcome) { return static_cast<std::size_t>(outcome); }

// Each outcome's name padded: in front of a removed player's line, in the
// menu pass's column with the spaces after it, and last on a line with its end.
constexpr const char* kOutcomeColumn[] = {"stays   ", "blanked ", "removed "};
constexpr const char* kMenuPassColumn[] = {"stays      ", "blanked    ", "removed    "};
struct LastWord {
  const char* text;  // 8 bytes, the line's end among them
  std::size_t length;
};
constexpr LastWord kLastWord[] = {{"stays\n  ", 6}, {"blanked\n", 8}, {"removed\n", 8}};

}  // namespace

char* PlayerLines::PutNumber(char* at, std::int64_t number) {
  constexpr std::int64_t kSevenDigits = 10'000'000;
  constexpr std::uint64_t kLastDigit = std::uint64_t{1} << 48;  // the seventh column
  if (number == last_number_ + 1 && last_number_ >= 0 && number < kSevenDigits &&
      (number_column_ >> 48 & 0xFF) != '9') {
    number_column_ += kLastDigit;
  } else if (number >= 0 && number < kSevenDigits) {
    number_column_ = RightAlignedInEight(static_cast<std::uint32_t>(number), false) >> 8 | std::uint64_t{' '} << 56;
  } else {
    last_number_ = -1;
    return PutSpaces(PutRight<7>(at, number));
  }
  last_number_ = number;
  std::memcpy(at, &number_column_, 8);
  at[8] = ' ';
  return at + 9;
}

char* PlayerLines::PutRecordColumns(char* at, std::int64_t number, game::PlayerRecordView record) {
  at = PutNumber(at, number);
  at = PutSpaces(PutNameField(at, record.NameA(), encoding_));
  at = PutSpaces(PutNameField(at, record.NameB(), encoding_));
  return PutIdleDays(PutMailFile(at, record.MailFileNo()), record.IdleDays());
}

char* PlayerLines::PutPlayerLine(char* at, std::int64_t number, Record record, game::PassOutcome menu,
                                 game::PassOutcome unattended) {
  const game::PlayerRecordView view(record);
  at = PutRecordColumns(at, number, view);
  std::memcpy(at, view.KeepsSlots() ? "  yes   " : "  no    ", 8);
  std::memcpy(at + 8, kMenuPassColumn[Index(menu)], 11);
  const LastWord& last = kLastWord[Index(unattended)];
  std::memcpy(at + 19, last.text, 8);
  return at + 19 + last.length;
}

char* PlayerLines::PutRemovedPlayerLine(char* at, std::int64_t number, Record record, game::PassOutcome outcome) {
  std::memcpy(at, kOutcomeColumn[Index(outcome)], 8);
  at = PutRecordColumns(at + 8, number, game::PlayerRecordView(record));
  *at = '\n';
  return at + 1;
}

}  // namespace app::cli
