/*
 * Lays out the rows in two passes, since a column's width is known only once every row has been
 * measured with ShownWidth; the second pass appends the cells as shown.
 */
#include "app/cli/text_table.h"

#include <algorithm>

#include "app/cli/shown_text.h"

namespace app::cli {

std::string TextTable::Text(platform::GlyphEncoding encoding) const {
  std::vector<std::size_t> widths;
  for (const auto& row : rows_) {
    // Rows may differ in length; widths grows to the longest.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], ShownWidth(row[i]));
  }
  std::string text;
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i + 1 == row.size()) {
        AppendShown(text, row[i], encoding);
      } else {
        AppendShownPadded(text, row[i], widths[i], encoding);
        text += "  ";
      }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();  // an empty last cell
    text += '\n';
  }
  return text;
}

}  // namespace app::cli
