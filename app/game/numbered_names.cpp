/*
 * Extracts the number from a file name by stripping a fixed start and end, then accepts it only if
 * writing it out again gives the same characters.
 */
#include "app/game/numbered_names.h"

#include <algorithm>
#include <charconv>

#include "platform/core/number_text.h"

namespace app::game {
namespace {

char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerCase(x) == LowerCase(y); });
}

}  // namespace

std::optional<long> NumberInName(std::string_view name, std::string_view start, std::string_view end) {
  // At least one character must lie between start and end, which also keeps the two from
  // overlapping.
  if (name.size() <= start.size() + end.size()) return std::nullopt;
  if (!EqualsIgnoringCase(name.substr(0, start.size()), start)) return std::nullopt;
  if (!EqualsIgnoringCase(name.substr(name.size() - end.size()), end)) return std::nullopt;
  const std::string_view digits = name.substr(start.size(), name.size() - start.size() - end.size());
  // Six characters hold the longest 16-bit number, -32768.
  if (digits.size() > 6) return std::nullopt;
  long number = 0;
  const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || rest != digits.data() + digits.size()) return std::nullopt;
  if (number < -32768 || number > 32767) return std::nullopt;
  // "07" parses as 7, which is written "7", so the name is refused; "-0" fails likewise.
  if (platform::IntegerToTrimmedText(number) != digits) return std::nullopt;  // m7.dat, never m07.dat
  return number;
}

}  // namespace app::game
