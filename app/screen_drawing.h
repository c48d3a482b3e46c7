#pragma once
// Small helpers the screens draw their panels with.
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace app {

// `count` copies of one glyph.
inline std::string Repeat(char glyph, int count) { return std::string(static_cast<std::size_t>(count), glyph); }

// The text at a row and column, with a line end.
inline void WriteLineAt(platform::Console& console, int row, int column, std::string_view text) {
  console.Locate(row, column);
  console.WriteLine(text);
}

}  // namespace app
