#pragma once
// A small table of code page 437 texts, its columns as wide as their widest
// cell, two spaces apart; every cell shown as shown_text.h shows texts.
#include <string>
#include <vector>

#include "platform/core/glyph_encoding.h"

namespace app::cli {

class TextTable {
 public:
  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  // The rows, each ending in a line end; no trailing blanks.
  std::string Text(platform::GlyphEncoding encoding) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace app::cli
