#include "platform/core/number_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/fatal_error.h"

namespace platform {

std::string IntegerToText(long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string IntegerToTrimmedText(long value) { return std::to_string(value); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// &H and &O numbers: up to 16 bits they read as a signed 16-bit value, up to
// 32 bits as a signed 32-bit one, as the game's BASIC reads them.
double RadixNumber(std::string_view text, std::size_t i, int base) {
  unsigned long long value = 0;
  for (; i < text.size(); ++i) {
    if (IsBlank(text[i])) continue;
    int d = DigitValue(text[i], base);
    if (d < 0) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) break;
  }
  if (value <= 0xFFFF) return static_cast<std::int16_t>(value);
  if (value <= 0xFFFFFFFFull) return static_cast<std::int32_t>(value);
  return static_cast<double>(value);
}

}  // namespace

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '&') {
    ++i;
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) return RadixNumber(text, i + 1, 16);
    if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) return RadixNumber(text, i + 1, 8);
    return RadixNumber(text, i, 8);
  }
  // Gather the characters that form the number, blanks dropped, then let the
  // C library read the cleaned form.
  std::string clean;
  bool digits = false, point = false, exponent = false, exponent_sign_allowed = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (IsBlank(c)) continue;
    if (c >= '0' && c <= '9') {
      clean += c;
      if (!exponent) digits = true;
      exponent_sign_allowed = false;
    } else if (c == '.' && !point && !exponent) {
      clean += c;
      point = true;
    } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && !exponent && digits) {
      clean += 'e';
      exponent = true;
      exponent_sign_allowed = true;
    } else if ((c == '+' || c == '-') && exponent_sign_allowed) {
      clean += c;
      exponent_sign_allowed = false;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // An exponent marker with no digits after it reads as no exponent.
  while (!clean.empty() && (clean.back() == 'e' || clean.back() == '+' || clean.back() == '-'))
    clean.pop_back();
  return std::strtod(clean.c_str(), nullptr);
}

std::int16_t RoundToInteger(double value) {
  double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max()))
    throw FatalError("Overflow");
  return static_cast<std::int16_t>(r);
}

}  // namespace platform
