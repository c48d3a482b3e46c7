#pragma once
// Two fields whose last character is in column 80, edited one after the
// other: EditLine at row 10, column 79, then EditField at row 12, column 79,
// each two characters wide, over rows of dots that show what spills. The
// program edit_at_the_last_column runs it on the real terminal, the test on
// the in-memory console with the same keys.
#include <string>

#include "modules/io.h"
#include "platform/console/console.h"

namespace e2e {

inline constexpr int kLineRow = 10;
inline constexpr int kFieldRow = 12;
inline constexpr int kFieldColumn = 79;

struct EditedFields {
  std::string line;
  std::string field;
};

inline EditedFields EditFieldsAtTheLastColumn(platform::Console& console) {
  console.SetColors(14, 1);
  console.Clear();
  for (int row = kLineRow - 1; row <= kFieldRow + 1; ++row) {
    console.Locate(row, 1);
    console.Write(std::string(80, '.'));
  }
  EditedFields edited;
  std::int16_t maximum = 2;
  std::int16_t exit_key = 0;
  console.SetColors(15, 1);
  console.Locate(kLineRow, kFieldColumn);
  modules::EditLine(console, edited.line, maximum, exit_key);
  float foreground = 0;
  float background = 7;
  console.Locate(kFieldRow, kFieldColumn);
  modules::EditField(console, edited.field, maximum, exit_key, foreground, background);
  return edited;
}

}  // namespace e2e
