#pragma once
// A name field of a player record as the reports test it before they write
// it: in the common case its bytes need no escape and are copied whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace app::cli {

// A name field without its trailing spaces, in place.
inline std::string_view Trimmed(std::span<const char> field) {
  std::size_t length = field.size();
  while (length > 0 && field[length - 1] == ' ') --length;
  return {field.data(), length};
}

// Whether every byte is printable ASCII (0x20 to 0x7E) and, with
// `json_plain`, neither a quote nor a backslash; eight at a time. In each byte
// with its top bit masked off, adding 0x60 sets the top bit from 0x20 up and
// adding 0x01 sets it at 0x7F, and no sum carries into the next; a byte equal
// to c is a zero byte of the word XOR c.
template <std::size_t kWidth>
bool AllPrintable(std::span<const char, kWidth> bytes, bool json_plain = false) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kTops = kOnes * 0x80, kLows = kOnes * 0x7F;
  static_assert(kWidth >= 8);
  const auto zero_byte = [&](std::uint64_t word) { return (word - kOnes) & ~word; };
  std::uint64_t outside = 0;
  const auto check = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    const std::uint64_t low = word & kLows;
    outside |= word | ~(low + kOnes * 0x60) | (low + kOnes);
    if (json_plain) outside |= zero_byte(word ^ kOnes * '"') | zero_byte(word ^ kOnes * '\\');
  };
  for (std::size_t at = 0; at + 8 < kWidth; at += 8) check(at);
  check(kWidth - 8);  // the last eight, overlapping the word before
  return (outside & kTops) == 0;
}

}  // namespace app::cli
