// Fields whose last character is in column 80, edited in a real terminal:
// the cursor waits in column 80 past the last character, nothing spills
// onto the next row and nothing scrolls, cell for cell as the model shows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/e2e/fields_at_the_last_column.h"
#include "tests/e2e/tmux_harness.h"

namespace {

// The model's screen after `keys`, up to the wait for the next one.
platform::ScreenModel ModelAfter(const std::vector<platform::Key>& keys) {
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  for (const platform::Key& key : keys) device.Type(key);
  EXPECT_THROW(e2e::EditFieldsAtTheLastColumn(console), platform::ScriptExhausted);
  return console.Screen();
}

// Waits until the terminal shows the model cell for cell with the cursor
// shown at `row`, `column` (a key that moves only the cursor changes no
// cell); the differences, or where the cursor is, after the timeout.
std::string WaitForModelAndCursor(e2e::TmuxTerminal& terminal, const platform::ScreenModel& model, int row,
                                  int column) {
  std::string differences;
  terminal.WaitUntil([&](const e2e::Screen& shown) {
    differences = e2e::DifferencesFromModel(shown, model);
    if (differences.empty() && (shown.cursor_row != row || shown.cursor_column != column || !shown.cursor_visible))
      differences = "the cursor at row " + std::to_string(shown.cursor_row) + " column " +
                    std::to_string(shown.cursor_column) + (shown.cursor_visible ? "" : ", hidden");
    return differences.empty();
  });
  return differences;
}

TEST(FieldsAtTheLastColumnInTmux, TypingAndRightStayInColumn80) {
  e2e::TemporaryDirectory directory("lastcolumn");
  e2e::TmuxTerminal terminal(directory.Path());
  std::ofstream(directory.Path() + "/run.sh") << EDIT_AT_THE_LAST_COLUMN << "\necho $? > status\n";
  terminal.RunCommand("bash run.sh");

  std::vector<platform::Key> keys;
  ASSERT_EQ(terminal.WaitForModel(ModelAfter(keys)), "") << "the fields before a key";
  const auto type = [&](const std::string& tmux_key, const platform::Key& key) {
    if (tmux_key.size() == 1) {
      terminal.Type(tmux_key);
    } else {
      terminal.Press({tmux_key});
    }
    keys.push_back(key);
  };
  type("a", "a");
  type("b", "b");
  ASSERT_EQ(WaitForModelAndCursor(terminal, ModelAfter(keys), e2e::kLineRow, 80), "")
      << "the line editor's field full";
  type("c", "c");  // beyond the maximum: a beep, nothing moves
  type("BSpace", platform::kBackspaceKey);
  type("z", "z");
  ASSERT_EQ(WaitForModelAndCursor(terminal, ModelAfter(keys), e2e::kLineRow, 80), "")
      << "backspace from past the end";
  type("Enter", platform::kEnterKey);

  // The field editor: Right twice over the padded field, then a character.
  type("Right", platform::ExtendedKey(platform::scan::kRight));
  type("Right", platform::ExtendedKey(platform::scan::kRight));
  ASSERT_EQ(WaitForModelAndCursor(terminal, ModelAfter(keys), e2e::kFieldRow, 80), "")
      << "right at the end of the full field";
  type("Left", platform::ExtendedKey(platform::scan::kLeft));
  type("y", "y");
  ASSERT_EQ(WaitForModelAndCursor(terminal, ModelAfter(keys), e2e::kFieldRow, 80), "")
      << "the field's last character typed";

  terminal.Press({"Enter"});
  ASSERT_TRUE(terminal.WaitUntil([&](const e2e::Screen&) { return !directory.Read("status").empty(); }));
  EXPECT_EQ(directory.Read("status"), "0\n");
  EXPECT_EQ(directory.Read("edited"), "az\n y\n");
  // The value shown again on its own row, the rows around untouched.
  const e2e::Screen shown = terminal.Capture();
  EXPECT_EQ(shown.RowText(e2e::kLineRow).substr(0, 80), std::string(78, '.') + "az");
  EXPECT_EQ(shown.RowText(e2e::kFieldRow).substr(0, 80), std::string(78, '.') + " y");
  for (int row : {e2e::kLineRow - 1, e2e::kLineRow + 1})
    EXPECT_EQ(shown.RowText(row).substr(0, 80), std::string(80, '.')) << "row " << row;
  // The field editor left the cursor at the start of the row below the
  // field, where the shell's prompt now stands.
  EXPECT_EQ(shown.RowText(e2e::kFieldRow + 1).rfind(e2e::TmuxTerminal::kPrompt, 0), 0u)
      << shown.RowText(e2e::kFieldRow + 1);
}

}  // namespace
