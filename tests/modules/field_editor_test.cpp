/*
 * Runs the field editor against a scripted console and compares what it leaves behind in the text,
 * the exit key and the screen. Each test queues its keys on the virtual device before the call,
 * because the editor reads them until one ends the editing. The field begins at the cursor, so the
 * row is painted and the cursor placed first. The console's live screen then shows the final
 * state, while the device's presented snapshots show the field during the editing. The last tests
 * cover the line editor's fatal error and the wait for a single key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/io.h"
#include "modules/system.h"
#include "platform/console/keys.h"
#include "platform/core/fatal_error.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/support/screen_text.h"
#include "tests/support/snapshot_console_device.h"

namespace {

using platform::ExtendedKey;
using test_support::RowHasAttribute;
using test_support::RowText;

constexpr int kRow = 7;
constexpr int kColumn = 20;

// The members depend on their order: the console is built over the device, and the screen
// reference points into the console.
class FieldEditor : public ::testing::Test {
 protected:
  // The row is painted in 14 on 1 (1Eh) where the field begins; the colours
  // current at the call are 7 on 0.
  void PaintRow(int foreground = 14, int background = 1) {
    console.SetColors(foreground, background);
    console.Locate(kRow, 1);
    // The dots mark cells the editor has not written, so a test can see exactly where the field
    // ends.
    console.Write(std::string(79, '.'));
    // The colours change after the painting so that a restore from the cell (1Eh) can be told from
    // a restore of the current colours (07h).
    console.SetColors(7, 0);
    console.Locate(kRow, kColumn);
  }
  // The default colours, 0 on 7, give attribute 70h during the editing. The exit key lands in the
  // fixture's member.
  void Edit(std::string& text, std::int16_t maximum, float foreground = 0, float background = 7) {
    modules::EditField(console, text, maximum, exit_key, foreground, background);
  }
  test_support::SnapshotConsoleDevice device;
  platform::Console console{device};
  const platform::ScreenModel& screen = console.Screen();
  std::int16_t exit_key = 0;
};

TEST_F(FieldEditor, EnterAtOncePadsTheTextAndShowsItInTheSavedColours) {
  PaintRow();
  device.Type(platform::kEnterKey);
  std::string text = "ab";
  Edit(text, 5);
  EXPECT_EQ(text, "ab   ");
  EXPECT_EQ(exit_key, 0);
  // Five cells of padded text and one trailing space make six, and the seventh still holds its
  // painted dot.
  EXPECT_EQ(RowText(screen, kRow, kColumn, 7), "ab    .");
  EXPECT_TRUE(RowHasAttribute(screen, kRow, kColumn, 6, 0x1E));
  EXPECT_EQ(screen.Row(), kRow + 1);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_FALSE(screen.CursorVisible());
  // The current colours are those of the cell, not the 7 on 0 of before.
  EXPECT_EQ(screen.CurrentAttribute(), 0x1E);
}

TEST_F(FieldEditor, IsEditedInTheFieldColours) {
  PaintRow();
  device.Type({"x", platform::kEnterKey});
  std::string text = "ab";
  Edit(text, 5, 0, 7);
  ASSERT_FALSE(device.Presented().empty());
  // The first snapshot predates the handling of "x": it shows the entry text padded to five cells,
  // with the dot in the sixth because the trailing space is not yet written.
  const platform::ScreenModel& editing = device.Presented().front();
  EXPECT_EQ(RowText(editing, kRow, kColumn, 6), "ab   .");
  EXPECT_TRUE(RowHasAttribute(editing, kRow, kColumn, 5, 0x70));
  EXPECT_TRUE(editing.CursorVisible());
  EXPECT_EQ(editing.Column(), kColumn);
  // The "x" replaces the "a" under the cursor instead of pushing it to the right.
  EXPECT_EQ(text, "xb   ");
}

// Both halves are needed to pin the rule: 14.5 goes down to 14 and 1.5 goes up to 2. Rounding
// halves up would give 15, and cutting off the fraction would give 1.
TEST_F(FieldEditor, ColoursAreRoundedHalvesToEven) {
  PaintRow();
  device.Type(platform::kEnterKey);
  std::string text = "ab";
  Edit(text, 3, 14.5f, 1.5f);
  ASSERT_FALSE(device.Presented().empty());
  EXPECT_TRUE(RowHasAttribute(device.Presented().front(), kRow, kColumn, 3, platform::AttributeOf(14, 2)));
}

TEST_F(FieldEditor, EscShowsTheEntryValueAgainPadded) {
  PaintRow();
  // The three keys overwrite "ab" and one cell of padding, so Esc has both changed text and
  // changed padding to undo.
  device.Type({"x", "y", "z", platform::kEscKey});
  std::string text = "ab";
  Edit(text, 5);
  EXPECT_EQ(text, "ab   ");
  EXPECT_EQ(exit_key, 27);
  EXPECT_EQ(RowText(screen, kRow, kColumn, 7), "ab    .");
  EXPECT_TRUE(RowHasAttribute(screen, kRow, kColumn, 6, 0x1E));
}

TEST_F(FieldEditor, TextLongerThanTheMaximumIsNeitherPaddedNorCut) {
  PaintRow();
  device.Type(platform::kEnterKey);
  std::string text = "abcdefg";
  Edit(text, 3);
  EXPECT_EQ(text, "abcdefg");
  // The trailing space follows the real length, not the maximum: seven characters, one space, then
  // the dot in the ninth cell.
  EXPECT_EQ(RowText(screen, kRow, kColumn, 9), "abcdefg .");
}

TEST_F(FieldEditor, ExtendedKeyEndsItWithItsScanCode) {
  PaintRow();
  device.Type({"q", ExtendedKey(platform::scan::kDown)});
  std::string text = "ab";
  Edit(text, 4);
  // Leaving by an extended key keeps the edit, unlike Esc.
  EXPECT_EQ(text, "qb  ");
  EXPECT_EQ(exit_key, platform::scan::kDown);
}

TEST_F(FieldEditor, BlinkingCellGivesABlinkingResult) {
  // Foreground 30 is colour 14 plus 16 for blinking, which sets the top bit: 80h + 10h + 0Eh =
  // 9Eh.
  PaintRow(30, 1);  // 9Eh
  device.Type(platform::kEnterKey);
  std::string text = "ab";
  Edit(text, 3);
  EXPECT_TRUE(RowHasAttribute(screen, kRow, kColumn, 4, 0x9E));
  EXPECT_EQ(screen.CurrentAttribute(), 0x9E);
}

// A field whose trailing space falls in column 80: the editing, the value
// shown again and the cursor all stay where the field is.
TEST_F(FieldEditor, FieldEndingInTheLastColumnStaysOnItsRow) {
  // Ten characters from column 70 fill columns 70 to 79, which leaves column 80 for the trailing
  // space.
  constexpr int kStart = 70;
  console.SetColors(14, 1);
  console.Locate(kRow, 1);
  console.Write(std::string(80, '.'));
  // The row below gets its own character and colour, so anything that wraps onto it shows.
  console.SetColors(2, 0);
  console.Locate(kRow + 1, 1);
  console.Write(std::string(79, ':'));
  console.Locate(kRow, kStart);
  device.Type({"x", platform::kEnterKey});
  std::string text = "ab";
  Edit(text, 10);
  EXPECT_EQ(text, "xb        ");
  for (const platform::ScreenModel& editing : device.Presented()) {
    EXPECT_EQ(editing.Row(), kRow);
    // The cursor stands at 70 before the "x" and at 71 after it.
    EXPECT_TRUE(editing.Column() == kStart || editing.Column() == kStart + 1) << editing.Column();
  }
  EXPECT_EQ(RowText(screen, kRow, kStart, 11), "xb         ");
  EXPECT_TRUE(RowHasAttribute(screen, kRow, kStart, 11, 0x1E)) << "shown again in the saved colours";
  EXPECT_EQ(RowText(screen, kRow + 1, 1, 79), std::string(79, ':')) << "nothing spills onto the next row";
  EXPECT_EQ(screen.Row(), kRow + 1);
  EXPECT_EQ(screen.Column(), 1);
}

// A field whose last character is in column 80 (row 10, column 79, two
// characters): the field, the value shown again and the cursor stay on the
// field's row until the line end, which goes to the row below.
TEST_F(FieldEditor, FieldWhoseLastCharacterIsInColumn80StaysOnItsRow) {
  constexpr int kFieldRow = 10;
  // Rows 9 to 12 are painted. If the screen scrolled by a line, part of the field would turn up in
  // row 9.
  for (int row = kFieldRow - 1; row <= kFieldRow + 2; ++row) {
    console.SetColors(14, 1);
    console.Locate(row, 1);
    console.Write(std::string(80, '.'));
  }
  console.SetColors(7, 0);
  struct Case {
    std::vector<platform::Key> keys;
    std::string expected_text;
  };
  // The cases push the cursor against the right edge by typing, by moving right, and by typing
  // before Esc brings the old text back.
  for (const Case& c : {Case{{"a", "b", platform::kEnterKey}, "ab"},
                        Case{{ExtendedKey(platform::scan::kRight), ExtendedKey(platform::scan::kRight),
                              platform::kEnterKey}, "xy"},
                        Case{{"a", "b", platform::kEscKey}, "xy"}}) {
    // One device serves all the cases and its clock has moved on, so each case's keys are timed
    // from the present moment.
    const double now = device.Elapsed();
    for (std::size_t i = 0; i < c.keys.size(); ++i) device.TypeAt(now + static_cast<double>(i + 1), c.keys[i]);
    console.Locate(kFieldRow, 79);
    std::string text = "xy";
    Edit(text, 2);
    EXPECT_EQ(text, c.expected_text);
    for (const platform::ScreenModel& editing : device.Presented()) {
      EXPECT_EQ(editing.Row(), kFieldRow);
      EXPECT_GE(editing.Column(), 79);
    }
    // The field takes up columns 79 and 80, so no cell is left for a trailing space.
    EXPECT_EQ(RowText(screen, kFieldRow, 79, 2), c.expected_text);
    EXPECT_TRUE(RowHasAttribute(screen, kFieldRow, 79, 2, 0x1E)) << "shown again in the saved colours";
    for (int row : {kFieldRow - 1, kFieldRow + 1, kFieldRow + 2})
      EXPECT_EQ(RowText(screen, row, 1, 80), std::string(80, '.')) << "row " << row << " untouched";
    EXPECT_EQ(screen.Row(), kFieldRow + 1) << "the start of the line below the field";
    EXPECT_EQ(screen.Column(), 1);
  }
}

struct BadColours {
  const char* name;
  float foreground;
  float background;
  const char* message;
};

// Makes GoogleTest show the case's name in its messages instead of the raw bytes of the struct.
void PrintTo(const BadColours& c, std::ostream* os) { *os << c.name; }

class FieldColours : public FieldEditor, public ::testing::WithParamInterface<BadColours> {};

TEST_P(FieldColours, OutOfRangeIsFatalInModuleIO) {
  PaintRow();
  device.Type(platform::kEnterKey);
  std::string text = "ab";
  std::int16_t maximum = 3;
  float foreground = GetParam().foreground;
  float background = GetParam().background;
  try {
    modules::EditField(console, text, maximum, exit_key, foreground, background);
    // FAIL returns from the test without throwing, so the handler below does not catch it.
    FAIL() << "no fatal error";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.Message(), GetParam().message);
    EXPECT_EQ(error.Module(), "IO");
  }
}

// The attribute has room for foregrounds 0 to 31, blinking included, and backgrounds 0 to 7. The
// value -0.6 rounds to -1 and is refused, and 40000 exceeds the signed 16-bit limit of 32767,
// which gives a different message.
INSTANTIATE_TEST_SUITE_P(Table, FieldColours,
                         ::testing::Values(BadColours{"Foreground32", 32, 1, "Illegal function call"},
                                           BadColours{"Background8", 1, 8, "Illegal function call"},
                                           BadColours{"Negative", -0.6f, 1, "Illegal function call"},
                                           BadColours{"BeyondSixteenBits", 40000, 1, "Overflow"}),
                         [](const ::testing::TestParamInfo<BadColours>& param) { return std::string(param.param.name); });

TEST(LineEditorFatal, FieldRunningPastTheLastColumnIsFatalInModuleIO) {
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  device.Type({"a", "b", "c"});
  // Five characters from column 79 would need columns 79 to 83.
  console.Locate(3, 79);
  std::string text;
  std::int16_t maximum = 5;
  std::int16_t exit_key = 0;
  try {
    modules::EditLine(console, text, maximum, exit_key);
    FAIL() << "no fatal error";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.Message(), "Illegal function call");
    EXPECT_EQ(error.Module(), "IO");
  }
  // An error built after the call must name the main module again, so the module name has to be
  // put back even when an exception leaves the call.
  EXPECT_EQ(platform::FatalError("later").Module(), platform::kMainModule) << "the module ends with the call";
}

TEST(KeyWait, ReturnsTheUpKeyAsNulAndScanCode) {
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  device.TypeAt(5, ExtendedKey(platform::scan::kUp));
  // The string is built from a list of characters because a plain literal would end at its leading
  // NUL.
  EXPECT_EQ(modules::GetKey(console), std::string({'\0', '\x48'}));
  // The clock stands at the moment the key was due, which shows that the call waited for it.
  EXPECT_DOUBLE_EQ(device.Elapsed(), 5);
}

TEST(KeyWait, ReturnsOneCharacterAndLeavesTheRest) {
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  device.Type({"a", "b"});
  EXPECT_EQ(modules::GetKey(console), "a");
  EXPECT_EQ(console.PollKey(), "b");
}

TEST(KeyWait, DoesNotReturnWithoutAKey) {
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  // The exhausted script ends by exception a wait that would otherwise go on for ever.
  EXPECT_THROW(modules::GetKey(console), platform::ScriptExhausted);
}

}  // namespace
