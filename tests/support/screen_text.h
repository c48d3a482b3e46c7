#pragma once
// Helpers for reading a screen model in tests.
#include <string>

#include "platform/console/screen_model.h"

namespace test_support {

// The glyphs of one row from a column, `length` cells long.
inline std::string RowText(const platform::ScreenModel& s, int row, int column = 1, int length = 80) {
  std::string text;
  for (int c = column; c < column + length && c <= platform::kScreenColumns; ++c)
    text += static_cast<char>(s.At(row, c).glyph);
  return text;
}

// Whether every cell of a stretch of a row has one attribute.
inline bool RowHasAttribute(const platform::ScreenModel& s, int row, int column, int length, std::uint8_t attribute) {
  for (int c = column; c < column + length; ++c)
    if (s.At(row, c).attribute != attribute) return false;
  return true;
}

}  // namespace test_support
