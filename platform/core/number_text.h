#pragma once
// The conversions between numbers and text that screens and files share.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// "-" or a space, then the digits: 5 gives " 5", -3 gives "-3".
std::string IntegerToText(long value);
// The same with the leading space trimmed: 5 gives "5" (file names, screen texts).
std::string IntegerToTrimmedText(long value);
// The numeric value of a text: leading blanks skipped, a sign, digits, one
// point, an E or D exponent, blanks inside skipped, &H hex, &O or & octal;
// reading stops at the first character that cannot continue; no digits give 0.
double TextToNumber(std::string_view text);
// Nearest integer, halves to even (2.5 gives 2, 3.5 gives 4); a value outside
// the 16-bit range is the fatal "Overflow".
std::int16_t RoundToInteger(double value);

}  // namespace platform
