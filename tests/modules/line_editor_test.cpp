/*
 * Drives modules::EditLine with scripted key presses and checks the text, exit key, screen cells,
 * cursor and bells it leaves behind. Keys are queued on the snapshot device first, because
 * EditLine reads them during the call and ScriptExhausted is thrown when they run out. The outcome
 * is then read from the text and exit key arguments, from console.Screen() for the state after the
 * call, and from device.Presented() for the screens shown while it waited. Tables of cases cover
 * finished edits, edits cut off for want of a key, and fields that end in column 80, where a wrap
 * or scroll would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/io.h"
#include "platform/console/keys.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/support/screen_text.h"
#include "tests/support/snapshot_console_device.h"

namespace {

using platform::ExtendedKey;
using platform::Key;
namespace scan = platform::scan;

const Key kEnter = platform::kEnterKey;
const Key kEsc = platform::kEscKey;
const Key kTab = platform::kTabKey;
const Key kBack = platform::kBackspaceKey;
// Right, Left, Insert and Delete are extended keys that the editor handles itself, so they do not
// end an edit. An extended key it does not handle ends the edit and hands its scan code back as
// the exit key.
const Key kRight = ExtendedKey(scan::kRight);
const Key kLeft = ExtendedKey(scan::kLeft);
const Key kIns = ExtendedKey(scan::kInsert);
const Key kDel = ExtendedKey(scan::kDelete);

constexpr int kRow = 5;
// The first character of the field stands in column 10, the second in column 11. The cursor test
// lists 10, 11, 12, 11 as plain numbers, so it has to change along with this value.
constexpr int kColumn = 10;

// One finished edit: the starting text, the keys, and what must be true once EditLine has
// returned. The keys must include one that ends the edit, or the call throws instead of returning.
struct EditCase {
  const char* name;
  std::string text;
  // Limits how far typing may lengthen the text. A starting text that is already longer is kept at
  // its length and can still be overwritten.
  std::int16_t maximum;
  std::vector<Key> keys;
  std::string expected_text;
  // The test presets the exit key to 0, so 0 here means that the editor left it alone (Enter,
  // Tab). Esc gives 27 and an unhandled extended key gives its scan code, such as 72 for Up.
  std::int16_t expected_exit_key;
  // A dot at the end proves that the editor blanked nothing beyond that cell; the space before it
  // is the one written after the text.
  std::string expected_row;  // the screen from the start column
  // One beep for each key that is refused; moves and deletions that have nothing to do stay
  // silent.
  int expected_beeps;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Shared fixture holding a fresh device and console for each test. Tests that need another start
// column, or none of the dots, call modules::EditLine themselves instead of Edit.
class LineEditing : public ::testing::Test {
 protected:
  // Edits at row 5, column 10 over a row of dots, so that what the editor
  // blanks shows as spaces.
  void Edit(std::string& text, std::int16_t maximum, std::int16_t& exit_key) {
    // Bright white on blue, attribute 1 * 16 + 15 = 0x1F, which the colour test expects to find
    // again in the field.
    console.SetColors(15, 1);
    console.Locate(kRow, 1);
    console.Write(std::string(79, '.'));
    // Writing the dots has moved the cursor to the end of the row, and EditLine starts its field
    // at the cursor, so it must be put back.
    console.Locate(kRow, kColumn);
    modules::EditLine(console, text, maximum, exit_key);
  }
  // Must be declared before the console, which is constructed from it: members are initialised in
  // order of declaration.
  test_support::SnapshotConsoleDevice device;
  platform::Console console{device};
};

// The fixture supplies Edit and the devices, WithParamInterface supplies GetParam; TEST_P needs
// both in one class.
class LineEditor : public LineEditing, public ::testing::WithParamInterface<EditCase> {};

// Works for any parameter struct with a name member. GoogleTest builds the test name from the
// result, so names must be unique within a table and hold just letters, digits and underscores.
template <typename Info>
std::string CaseName(const Info& info) {
  return info.param.name;
}

TEST_P(LineEditor, KeyScript) {
  const EditCase& c = GetParam();
  // The keys must be queued before Edit, which does not return until it has read one that ends the
  // edit.
  for (const Key& key : c.keys) device.Type(key);
  std::string text = c.text;
  std::int16_t exit_key = 0;
  Edit(text, c.maximum, exit_key);
  EXPECT_EQ(text, c.expected_text);
  EXPECT_EQ(exit_key, c.expected_exit_key);
  EXPECT_EQ(test_support::RowText(console.Screen(), kRow, kColumn, static_cast<int>(c.expected_row.size())),
            c.expected_row);
  EXPECT_EQ(device.Bells(), c.expected_beeps);
  EXPECT_FALSE(console.Screen().CursorVisible());
}

// In BackspaceAtTheEnd the row is "a  .": column 11 lost its b and column 12 was blanked while the
// cursor stood past the text. In DeleteTheLastCharacterBlanksItsCell the cursor never passed the
// text, so the dot follows after one space. TextLongerThanTheMaximum steps to the third of four
// characters with maximum 2 and may still overwrite it, giving "abxd". In the NUL case only the
// first three bytes are converted, so the fourth stays NUL; the explicit lengths 4 and 5 keep the
// string constructor from stopping at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditor,
    ::testing::Values(
        EditCase{"ThirdDigitBeyondTheMaximumBeeps", "", 2, {"1", "2", "3", kEnter}, "12", 0, "12 .", 1},
        EditCase{"EnterAtOnceKeepsTheText", "abc", 5, {kEnter}, "abc", 0, "abc .", 0},
        EditCase{"EscKeepsTheTextButShowsTheEdit", "ab", 5, {"x", "y", kEsc}, "ab", 27, "xy .", 0},
        EditCase{"UpEndsTheEditAndAccepts", "ab", 5, {"c", ExtendedKey(scan::kUp)}, "cb", 72, "cb .", 0},
        EditCase{"TabAccepts", "ab", 5, {"c", kTab}, "cb", 0, "cb .", 0},
        EditCase{"OverwriteReplaces", "bc", 5, {"a", kEnter}, "ac", 0, "ac .", 0},
        EditCase{"InsertShiftsTheRest", "bc", 5, {kIns, "a", kEnter}, "abc", 0, "abc .", 0},
        EditCase{"InsertInTheMiddle", "ac", 5, {kRight, kIns, "b", kEnter}, "abc", 0, "abc .", 0},
        EditCase{"InsertTwiceIsOverwriteAgain", "bc", 5, {kIns, kIns, "a", kEnter}, "ac", 0, "ac .", 0},
        EditCase{"InsertIntoAFullTextIsRefused", "ab", 2, {kIns, "x", kEnter}, "ab", 0, "ab .", 1},
        EditCase{"InsertAtTheEndOfAFullTextIsRefused", "ab", 2, {kRight, kRight, kIns, "x", kEnter}, "ab", 0,
                 "ab .", 1},
        EditCase{"InsertUpToTheMaximumThenRefused", "c", 3, {kIns, "a", "b", "x", kEnter}, "abc", 0, "abc .", 1},
        EditCase{"DeleteTheLastCharacterBlanksItsCell", "abc", 5, {kRight, kRight, kDel, kEnter}, "ab", 0,
                 "ab .", 0},
        EditCase{"DeleteInTheMiddleCloses", "abc", 5, {kRight, kDel, kEnter}, "ac", 0, "ac .", 0},
        EditCase{"DeletePastTheEndDoesNothing", "ab", 5, {kRight, kRight, kDel, kEnter}, "ab", 0, "ab .", 0},
        EditCase{"BackspaceAtTheStartDoesNothing", "abc", 5, {kBack, kEnter}, "abc", 0, "abc .", 0},
        EditCase{"BackspaceInTheMiddle", "abc", 5, {kRight, kRight, kBack, kEnter}, "ac", 0, "ac .", 0},
        EditCase{"BackspaceAtTheEnd", "ab", 5, {kRight, kRight, kBack, kEnter}, "a", 0, "a  .", 0},
        EditCase{"BackspaceAfterTyping", "", 5, {"a", "b", kBack, "c", kEnter}, "ac", 0, "ac .", 0},
        EditCase{"RightStopsAfterTheLastCharacter", "ab", 5, {kRight, kRight, kRight, kRight, "c", kEnter}, "abc",
                 0, "abc .", 0},
        EditCase{"LeftStopsAtTheStart", "ab", 5, {kRight, kLeft, kLeft, kLeft, "x", kEnter}, "xb", 0, "xb .", 0},
        EditCase{"OverwritePastTheEndAppends", "ab", 5, {kRight, kRight, "c", "d", kEnter}, "abcd", 0, "abcd .",
                 0},
        EditCase{"TextLongerThanTheMaximumIsOverwrittenNotGrown", "abcd", 2, {kRight, kRight, "x", kEnter}, "abxd",
                 0, "abxd .", 0},
        EditCase{"NulBecomesASpaceWithinTheMaximum", std::string("a\0b\0", 4), 3, {kEnter},
                 std::string("a b\0", 4), 0, std::string("a b\0 ", 5), 0},
        EditCase{"AccentedLetterIsTakenAsItsCodePageByte", "", 5, {"\x82", kEnter}, "\x82", 0, "\x82 .", 0},
        EditCase{"BellCodeIsRefused", "", 5, {"\x07", "a", kEnter}, "a", 0, "a .", 1},
        EditCase{"LineFeedIsRefused", "ab", 5, {"\n", kEnter}, "ab", 0, "ab .", 1},
        EditCase{"StepLeftCodeIsRefusedAndDoesNotMove", "", 5, {"a", "\x1d", "b", kEnter}, "ab", 0, "ab .", 1},
        EditCase{"FormFeedDoesNotClearTheScreen", "ab", 5, {"\x0c", kEnter}, "ab", 0, "ab .", 1},
        // The pictures of Enter, Esc, Backspace, Tab and code 29 typed as text.
        EditCase{"PicturesOfControlCodesTypedAsTextAreRefused", "ab", 5,
                 {platform::TypedControlCharacter('\r'), platform::TypedControlCharacter('\x1b'),
                  platform::TypedControlCharacter('\b'), platform::TypedControlCharacter('\t'),
                  platform::TypedControlCharacter('\x1d'), "c", kEnter},
                 "cb", 0, "cb .", 5},
        EditCase{"EveryOtherControlCodeIsRefused", "", 5,
                 {"\x01", "\x0a", "\x0b", "\x1a", "\x1c", "\x1e", "\x1f", "z", kEnter}, "z", 0, "z .", 7}),
    CaseName<::testing::TestParamInfo<EditCase>>);

// An extended key that the editor has no action for; the scan code is both the input and the
// expected exit key.
struct EndingKeyCase {
  const char* name;
  std::uint8_t scan_code;
};

void PrintTo(const EndingKeyCase& c, std::ostream* os) { *os << c.name; }

class UnhandledExtendedKey : public LineEditing, public ::testing::WithParamInterface<EndingKeyCase> {};

TEST_P(UnhandledExtendedKey, EndsTheEditWithItsScanCodeAndAccepts) {
  // The x overwrites the a of "ab" before the ending key arrives, so "xb" shows that the edit was
  // accepted and not dropped as with Esc.
  device.Type({Key("x"), ExtendedKey(GetParam().scan_code)});
  std::string text = "ab";
  std::int16_t exit_key = 0;
  Edit(text, 5, exit_key);
  EXPECT_EQ(text, "xb");
  EXPECT_EQ(exit_key, GetParam().scan_code);
}

INSTANTIATE_TEST_SUITE_P(Keys, UnhandledExtendedKey,
                         ::testing::Values(EndingKeyCase{"Home", scan::kHome}, EndingKeyCase{"End", scan::kEnd},
                                           EndingKeyCase{"PageUp", scan::kPageUp},
                                           EndingKeyCase{"PageDown", scan::kPageDown},
                                           EndingKeyCase{"Down", scan::kDown}, EndingKeyCase{"F1", scan::kF1},
                                           EndingKeyCase{"F12", scan::kF12},
                                           EndingKeyCase{"ShiftTab", scan::kShiftTab}),
                         CaseName<::testing::TestParamInfo<EndingKeyCase>>);

TEST_F(LineEditing, EnterAndTabLeaveTheExitKeyAsTheCallerSetIt) {
  for (const Key& ending : {kEnter, kTab}) {
    device.Type({"q", ending});
    std::string text;
    // A start value other than 0 tells an untouched exit key apart from one that was set to 0.
    // Callers that look at the exit key after Enter or Tab must therefore preset it.
    std::int16_t exit_key = 5;
    Edit(text, 3, exit_key);
    EXPECT_EQ(exit_key, 5);
    EXPECT_EQ(text, "q");
  }
}

TEST_F(LineEditing, CursorShowsAtThePositionWhileEditingAndIsHiddenAfter) {
  // Keys one second apart make the editor wait before each, so a screen is presented at every
  // position. Keys queued all at once would leave no such wait between them.
  device.TypeAt(1, "a");
  device.TypeAt(2, "b");
  device.TypeAt(3, kLeft);
  device.TypeAt(4, kEnter);
  std::string text;
  std::int16_t exit_key = 0;
  Edit(text, 5, exit_key);
  // The screen is shown each time the editor waits: before a, b, Left, Enter.
  std::vector<int> columns;
  for (const auto& shown : device.Presented()) {
    // Screens with the cursor on another row do not belong to the edit.
    if (shown.Row() != kRow) continue;
    EXPECT_TRUE(shown.CursorVisible());
    // The same position may be presented more than once during a wait, so a column is recorded
    // only when it differs from the last one.
    if (columns.empty() || columns.back() != shown.Column()) columns.push_back(shown.Column());
  }
  // Typing a and b moves from 10 to 11 to 12, and Left goes back to 11, where Enter is read.
  EXPECT_EQ(columns, (std::vector<int>{10, 11, 12, 11}));
  EXPECT_FALSE(console.Screen().CursorVisible());
  EXPECT_EQ(console.CursorRow(), kRow);
  // The final redraw starts at column 10 and writes "ab" and one space, three cells, wherever the
  // cursor stood when Enter came.
  EXPECT_EQ(console.CursorColumn(), kColumn + 3) << "just after the text and its trailing space";
}

TEST_F(LineEditing, WritesInTheCurrentColoursAndKeepsThem) {
  // Overwriting turns "cd" into "ad", then Insert puts b in front of the d, giving "abd".
  device.Type({"a", kIns, "b", kEnter});
  std::string text = "cd";
  std::int16_t exit_key = 0;
  Edit(text, 5, exit_key);
  EXPECT_EQ(text, "abd");
  // Four cells: the three letters and the trailing space.
  EXPECT_TRUE(test_support::RowHasAttribute(console.Screen(), kRow, kColumn, 4, 0x1F));
  EXPECT_EQ(console.Screen().CurrentAttribute(), 0x1F);
}

// The screen while the editor waits for the next key, before the finish
// rewrites the field: what Delete, Backspace and typing wrote themselves.
struct MidEditCase {
  // An edit stopped in the middle. The row is compared before the trailing space of the final
  // redraw exists, so "abc." here corresponds to "abc ." in the table of finished edits.
  const char* name;
  std::string text;
  std::int16_t maximum;
  std::vector<Key> keys;     // no key that ends the edit
  std::string shown_row;     // the screen from the start column
  // A column of the screen, not an offset into the text.
  int cursor_column;
};

void PrintTo(const MidEditCase& c, std::ostream* os) { *os << c.name; }

class LineEditorWhileEditing : public LineEditing, public ::testing::WithParamInterface<MidEditCase> {};

TEST_P(LineEditorWhileEditing, ScreenAndCursorBeforeTheNextKey) {
  const MidEditCase& c = GetParam();
  for (const Key& key : c.keys) device.Type(key);
  std::string text = c.text;
  std::int16_t exit_key = 0;
  // No key ends the edit, so the wait for the next one throws out of EditLine. That freezes the
  // screen as the editing keys left it, with the cursor still showing.
  EXPECT_THROW(Edit(text, c.maximum, exit_key), platform::ScriptExhausted);
  const platform::ScreenModel& s = console.Screen();
  EXPECT_EQ(test_support::RowText(s, kRow, kColumn, static_cast<int>(c.shown_row.size())), c.shown_row);
  EXPECT_EQ(s.Row(), kRow);
  EXPECT_EQ(s.Column(), c.cursor_column);
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(text, c.text) << "nothing is written back before the edit ends";
}

// For "abcd", Right then Delete closes the gap to "acd", blanks column 13 where the d stood, and
// leaves the cursor in column 11. With maximum 2 the third digit is refused, and the cursor waits
// in column 12 on a blank drawn over the dot.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEditorWhileEditing,
    ::testing::Values(
        MidEditCase{"StartShowsTheTextWithTheCursorOnItsFirstCharacter", "abc", 5, {}, "abc.", kColumn},
        MidEditCase{"DeleteAtTheLastCharacterBlanksItsCell", "abc", 5, {kRight, kRight, kDel}, "ab .", kColumn + 2},
        MidEditCase{"DeleteInTheMiddleShiftsTheRestAndBlanksTheOldEnd", "abcd", 5, {kRight, kDel}, "acd .",
                    kColumn + 1},
        MidEditCase{"BackspaceInTheMiddleShiftsTheRestAndBlanksTheOldEnd", "abcd", 5, {kRight, kRight, kBack},
                    "acd .", kColumn + 1},
        MidEditCase{"InsertShowsTheShiftedRest", "bc", 5, {kIns, "a"}, "abc.", kColumn + 1},
        MidEditCase{"OverwriteShowsTheNewCharacter", "bc", 5, {"a"}, "ac.", kColumn + 1},
        MidEditCase{"PositionPastTheMaximumShowsASpace", "", 2, {"1", "2", "3"}, "12 .", kColumn + 2}),
    CaseName<::testing::TestParamInfo<MidEditCase>>);

// A field that ends at the last column: the cell under the cursor is redrawn
// there and the cursor steps back onto it, on the field's own row.
TEST_F(LineEditing, FieldEndingAtTheLastColumnStaysOnItsRow) {
  console.SetColors(15, 1);
  // The dots on the row below would be overwritten if the field ran on past column 80.
  for (int row : {kRow, kRow + 1}) {
    console.Locate(row, 1);
    console.Write(std::string(79, '.'));
  }
  device.TypeAt(1, "a");
  device.TypeAt(2, "b");
  device.TypeAt(3, kEnter);
  // Two characters take columns 78 and 79, so the position after them is column 80.
  console.Locate(kRow, 78);
  std::string text;
  std::int16_t maximum = 2;
  std::int16_t exit_key = 0;
  modules::EditLine(console, text, maximum, exit_key);
  EXPECT_EQ(text, "ab");
  // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
  // presented.
  ASSERT_FALSE(device.Presented().empty());
  // The last screen presented belongs to the wait for Enter; console.Screen() already holds the
  // final redraw.
  const platform::ScreenModel& before_enter = device.Presented().back();
  EXPECT_EQ(before_enter.Row(), kRow);
  EXPECT_EQ(before_enter.Column(), 80);
  EXPECT_EQ(test_support::RowText(console.Screen(), kRow, 78, 3), "ab ");
  EXPECT_EQ(test_support::RowText(console.Screen(), kRow + 1, 1, 79), std::string(79, '.'))
      << "nothing spills onto the next row";
}

// On row 24 a field whose trailing space falls in column 80: the cursor at
// the position past the text stands in column 80, and nothing scrolls.
TEST_F(LineEditing, FieldOnRow24EndingInTheLastColumnDoesNotScroll) {
  console.Locate(1, 1);
  // A marker in row 1: a scroll would move row 2 over it.
  console.Write("top");
  console.Locate(24, 70);
  // Ten steps to the right pass all ten characters, from column 70 to the position after the text
  // in column 80.
  std::vector<Key> keys(10, kRight);
  keys.push_back(kEnter);
  for (std::size_t i = 0; i < keys.size(); ++i) device.TypeAt(static_cast<double>(i + 1), keys[i]);
  std::string text = "abcdefghij";
  std::int16_t maximum = 10;
  std::int16_t exit_key = 0;
  modules::EditLine(console, text, maximum, exit_key);
  EXPECT_EQ(text, "abcdefghij");
  ASSERT_FALSE(device.Presented().empty());
  EXPECT_EQ(device.Presented().back().Column(), 80);
  for (const platform::ScreenModel& shown : device.Presented()) {
    EXPECT_EQ(shown.Row(), 24);
    EXPECT_EQ(test_support::RowText(shown, 1, 1, 3), "top");
  }
  EXPECT_EQ(test_support::RowText(console.Screen(), 1, 1, 3), "top");
  // Ten letters and the trailing space fill columns 70 to 80 exactly.
  EXPECT_EQ(test_support::RowText(console.Screen(), 24, 70, 11), "abcdefghij ");
  EXPECT_EQ(console.CursorRow(), 24);
}

// A field whose last character is in column 80 (row 10, column 79, two
// characters), as on the PC: past that character the cursor waits in column
// 80, and neither the editing nor the final redraw leaves the row.
struct LastColumnCase {
  const char* name;
  int row;
  std::string text;
  std::vector<Key> keys;
  std::string expected_text;
  std::string expected_cells;  // columns 79 and 80
  int expected_beeps;
  // The cursor column in the last screen presented, which is the wait for the ending key, Esc
  // included.
  int column_before_enter;
};

void PrintTo(const LastColumnCase& c, std::ostream* os) { *os << c.name; }

class FieldEndingInColumn80 : public LineEditing, public ::testing::WithParamInterface<LastColumnCase> {};

TEST_P(FieldEndingInColumn80, StaysOnItsRowAndNothingScrolls) {
  const LastColumnCase& c = GetParam();
  console.Locate(1, 1);
  console.Write("top");
  for (int row : {c.row - 1, c.row, c.row + 1}) {
    // Row 25 has no row below it, and Locate rejects row 26.
    if (row > platform::kScreenRows) continue;
    console.Locate(row, 1);
    // All 80 columns are filled, so a character that spills onto a neighbouring row replaces a
    // dot.
    console.Write(std::string(80, '.'));
  }
  // One key a second, so that the screen is presented before each.
  for (std::size_t i = 0; i < c.keys.size(); ++i) device.TypeAt(static_cast<double>(i + 1), c.keys[i]);
  console.Locate(c.row, 79);
  std::string text = c.text;
  std::int16_t maximum = 2;
  std::int16_t exit_key = 0;
  modules::EditLine(console, text, maximum, exit_key);
  EXPECT_EQ(text, c.expected_text);
  // Enter leaves the preset 0, Esc sets 27; the last key of the script decides which is expected.
  EXPECT_EQ(exit_key, c.keys.back() == kEsc ? 27 : 0);
  EXPECT_EQ(device.Bells(), c.expected_beeps);
  ASSERT_FALSE(device.Presented().empty());
  for (const platform::ScreenModel& shown : device.Presented()) {
    EXPECT_EQ(shown.Row(), c.row);
    EXPECT_GE(shown.Column(), 79);
    EXPECT_EQ(test_support::RowText(shown, 1, 1, 3), "top") << "nothing scrolled";
  }
  EXPECT_EQ(device.Presented().back().Column(), c.column_before_enter);
  const platform::ScreenModel& screen = console.Screen();
  EXPECT_EQ(test_support::RowText(screen, 1, 1, 3), "top") << "nothing scrolled";
  EXPECT_EQ(test_support::RowText(screen, c.row, 1, 78), std::string(78, '.'));
  EXPECT_EQ(test_support::RowText(screen, c.row, 79, 2), c.expected_cells);
  EXPECT_EQ(test_support::RowText(screen, c.row - 1, 1, 80), std::string(80, '.'));
  if (c.row < platform::kScreenRows) {
    EXPECT_EQ(test_support::RowText(screen, c.row + 1, 1, 80), std::string(80, '.')) << "nothing on the next row";
  }
  EXPECT_EQ(console.CursorRow(), c.row);
  // The same for each text length: a blank in column 79 moves the cursor to 80, and a character
  // written in column 80 leaves it there, because the wrap waits for the next one.
  EXPECT_EQ(console.CursorColumn(), 80) << "just after the redrawn text";
  EXPECT_FALSE(screen.CursorVisible());
}

// Column 80 stands for two positions, on the second character and past it. After a and b, Left
// moves from the one to the other without changing column, so z replaces b and gives "az". From
// past the end of "xy", the first Backspace removes y and stays in column 80, the second removes x
// and goes to 79.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldEndingInColumn80,
    ::testing::Values(
        LastColumnCase{"TypingTheSecondCharacter", 10, "", {"a", "b", kEnter}, "ab", "ab", 0, 80},
        LastColumnCase{"TypingPastTheEndBeeps", 10, "", {"a", "b", "c", kEnter}, "ab", "ab", 1, 80},
        LastColumnCase{"RightAtTheEndOfAFullField", 10, "xy", {kRight, kRight, kRight, kEnter}, "xy", "xy", 0, 80},
        LastColumnCase{"InsertAtTheEndBeeps", 10, "xy", {kRight, kRight, kIns, "q", kEnter}, "xy", "xy", 1, 80},
        LastColumnCase{"DeletePastTheEndDoesNothing", 10, "xy", {kRight, kRight, kDel, kEnter}, "xy", "xy", 0, 80},
        LastColumnCase{"BackspaceFromPastTheEnd", 10, "", {"a", "b", kBack, kEnter}, "a", "a ", 0, 80},
        LastColumnCase{"BackspaceTwiceFromPastTheEnd", 10, "xy", {kRight, kRight, kBack, kBack, kEnter}, "", "  ", 0,
                       79},
        LastColumnCase{"LeftFromPastTheEndThenOverwrite", 10, "", {"a", "b", kLeft, "z", kEnter}, "az", "az", 0, 80},
        LastColumnCase{"EscFromPastTheEnd", 10, "xy", {"a", "b", kEsc}, "xy", "ab", 0, 80},
        LastColumnCase{"OnRow24", 24, "", {"a", "b", kRight, kEnter}, "ab", "ab", 0, 80},
        LastColumnCase{"OnRow25", 25, "xy", {kRight, kRight, "c", kEnter}, "xy", "xy", 1, 80}),
    CaseName<::testing::TestParamInfo<LastColumnCase>>);

// With no key queued the wait shows as ScriptExhausted instead of a hang, and the caller's text is
// still unchanged.
TEST_F(LineEditing, WaitsForAKeyWithoutReturning) {
  std::string text = "ab";
  std::int16_t exit_key = 0;
  std::int16_t maximum = 5;
  console.Locate(kRow, kColumn);
  EXPECT_THROW(modules::EditLine(console, text, maximum, exit_key), platform::ScriptExhausted);
  EXPECT_EQ(text, "ab");
}

}  // namespace
