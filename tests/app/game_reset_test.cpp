// The game reset: the Y/N dialogue on rows 18 and 19 and what the reset
// deletes, re-creates and leaves alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/actions.h"
#include "app/main_screen.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/snapshot_console_device.h"
#include "tests/support/screen_text.h"
#include "tests/support/system_traits.h"

namespace {

using platform::AttributeOf;
using platform::ExtendedKey;
using platform::Key;
using test_support::RowHasAttribute;
using test_support::RowText;
namespace scan = platform::scan;

const std::string kUmnBytes = "\x20\x31\x20\x0D\x0A";

class Reset : public ::testing::Test {
 protected:
  // A game in play: players, mail, both DATA files, a node's configuration
  // and a maint.tmp left behind.
  void WriteGame() {
    dir.WritePlayers({{1, 0}, {2, 3}});
    dir.WriteMail(1);
    dir.WriteMail(2);
    // This differs from kUmnBytes on purpose of the check: WasReset can then tell a rewritten file
    // from one left alone.
    game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
    game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
    game_test::WriteFile(dir / "node1.cfg", "C:\\BBS\\DOOR.SYS\r\nBoard\r\nSy\r\nSop\r\n");
    game_test::WriteFile(dir / "maint.tmp", "left behind");
  }
  // The menu drawn with "Reset Current Game" highlighted, then the reset.
  void RunReset(std::initializer_list<Key> keys) {
    // The keys go into the buffer before the dialogue starts. Keys a test typed earlier stay ahead
    // of them, so RunReset({}) answers with those alone.
    device.Type(keys);
    app::Program program{console, files};
    app::DrawMainScreen(program);
    // Both rows must be set before MenuHighlight, which paints the previous row plain and the
    // selected one highlighted.
    program.previous_row = 11;
    program.selected_row = 12;
    app::MenuHighlight(program);
    // A copy taken with the menu complete and the dialogue not yet drawn, for comparing the rows
    // that the reset must not touch.
    before = console.Screen();
    app::GameReset(program);
  }
  bool WasReset() const {
    // A missing player.dat proves nothing in a directory that never had one, so the fresh umn.dat
    // is required too.
    return !game_test::fs::exists(dir / "player.dat") && game_test::ReadFile(dir / "DATA" / "umn.dat") == kUmnBytes;
  }
  game_test::GameDirectory dir;
  test_support::SnapshotConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
  platform::ScreenModel before;
};

struct AnswerCase {
  const char* name;
  std::vector<Key> keys;
  bool reset;
  // Answers types "z" after the case's own keys, so it is normally what remains. A case that
  // leaves one of its own keys unread names that key instead.
  const char* next_key = "z";  // the first key left for the menu
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class Answers : public Reset, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, OnlyYOrNEndTheQuestion) {
  const AnswerCase& c = GetParam();
  // Asked for only when the case resets, so the cases answered with No run on systems without that
  // trait as well.
  if (c.reset) SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  WriteGame();
  for (const Key& k : c.keys) device.Type(k);
  device.Type("z");  // after the answer: must stay in the buffer
  RunReset({});

  // Both answers are followed by a wait. Calling back() on an empty list would be undefined, so
  // the test stops here if there was none.
  ASSERT_FALSE(device.Waits().empty());
  const platform::ScreenModel& shown = device.Waits().back();  // during the one-second wait
  // Four cells are compared so that the blanks after the word are checked too, while the attribute
  // check covers just its letters: three for "Yes", two for "No".
  EXPECT_EQ(RowText(shown, 19, 57, 4), c.reset ? "Yes " : "No  ");
  EXPECT_TRUE(RowHasAttribute(shown, 19, 57, c.reset ? 3 : 2, AttributeOf(15, 0)));
  EXPECT_EQ(WasReset(), c.reset);
  if (!c.reset) {
    EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 0}, {2, 3}}));
  }
  EXPECT_EQ(console.PollKey(), c.next_key);
}

// Keys other than Y and N, in either case, are read and dropped until an answer comes. Key(1,
// '\0') builds a key holding one NUL character; the plain literal "\0" would be read as an empty
// string.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswerCase{"UpperY", {"Y"}, true}, AnswerCase{"LowerY", {"y"}, true},
                      AnswerCase{"UpperN", {"N"}, false}, AnswerCase{"LowerN", {"n"}, false},
                      AnswerCase{"XThenY", {"x", "y"}, true},
                      AnswerCase{"ArrowsAndFunctionKeysIgnored",
                                 {ExtendedKey(scan::kUp), ExtendedKey(scan::kF1), Key(1, '\0'), "\r", " ", "n"},
                                 false},
                      // "Yes" is not an answer of its own: Y answers, the rest waits.
                      AnswerCase{"FirstAnswerCounts", {"y", "n"}, true, "n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Reset, DialogueRowsColumnsAndColoursThenCleared) {
  // The "x" is dropped and the question stays open; N then ends it without a reset.
  RunReset({"x", "N"});
  ASSERT_GE(device.Waits().size(), 2u);
  const platform::ScreenModel& asking = device.Waits().front();  // the first key read
  EXPECT_EQ(RowText(asking, 18, 24, 32), "WARNING!  ALL DATA WILL BE LOST!");
  EXPECT_TRUE(RowHasAttribute(asking, 18, 24, 32, AttributeOf(12, 0)));
  EXPECT_EQ(RowText(asking, 19, 23, 34), "Reset & Delete current game? (Y/N)");
  // The question starts in column 23 and its first 29 characters end with the blank before the
  // bracket. So "(" is in column 52, the yellow Y and N are in 53 and 55, and "/" and ")" are
  // white in 54 and 56. The cursor waits in 57, where the answer is shown.
  EXPECT_TRUE(RowHasAttribute(asking, 19, 23, 30, AttributeOf(15, 0)));
  EXPECT_TRUE(RowHasAttribute(asking, 19, 53, 1, AttributeOf(14, 0)));
  EXPECT_TRUE(RowHasAttribute(asking, 19, 54, 1, AttributeOf(15, 0)));
  EXPECT_TRUE(RowHasAttribute(asking, 19, 55, 1, AttributeOf(14, 0)));
  EXPECT_TRUE(RowHasAttribute(asking, 19, 56, 1, AttributeOf(15, 0)));
  EXPECT_EQ(asking.Row(), 19);
  EXPECT_EQ(asking.Column(), 57);

  const platform::ScreenModel& after = console.Screen();
  for (int row : {18, 19}) {
    EXPECT_EQ(RowText(after, row), std::string(80, ' '));
    EXPECT_TRUE(RowHasAttribute(after, row, 1, 68, AttributeOf(15, 0))) << row;
  }
  for (int row = 1; row <= 17; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(after.At(row, column), before.At(row, column)) << "row " << row << " column " << column;
  // Both keys are already in the buffer, so reading them takes no virtual time. What remains is
  // the closing wait of 18 ticks at 18.2 a second, about 0.989 seconds.
  EXPECT_NEAR(device.Elapsed(), 18 / 18.2, 1e-6);
}

TEST_F(Reset, DeletesTheGameAndLeavesNodeFilesAndMaintTmp) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  WriteGame();
  dir.WriteMail(0, ".hidden");
  game_test::fs::create_directory(dir / "MAIL" / "archive");
  game_test::WriteFile(dir / "MAIL" / "archive" / "m9.dat", "kept");
  game_test::WriteFile(dir / "MAIL" / "NOTES.TXT", "any ordinary file");
  game_test::WriteFile(dir / "MAIL" / "noext", "no extension");
  RunReset({"Y"});

  EXPECT_TRUE(WasReset());
  EXPECT_EQ(game_test::Entries(dir / "DATA"), std::set<std::string>{"umn.dat"});
  // The reset takes ordinary files of any name DOS could see, so NOTES.TXT and noext go along with
  // the players' mail. The subdirectory stays with its content, and .hidden stays because it has
  // nothing before its dot.
  EXPECT_EQ(dir.Mail(), (std::set<std::string>{".hidden", "archive"}));
  EXPECT_EQ(game_test::ReadFile(dir / "MAIL" / "archive" / "m9.dat"), "kept");
  EXPECT_EQ(game_test::ReadFile(dir / "node1.cfg"), "C:\\BBS\\DOOR.SYS\r\nBoard\r\nSy\r\nSop\r\n");
  EXPECT_EQ(game_test::ReadFile(dir / "maint.tmp"), "left behind");
}

TEST_F(Reset, EmptyGameDirectoryResetsToo) {
  RunReset({"y"});
  EXPECT_TRUE(WasReset());
  EXPECT_EQ(dir.Mail(), std::set<std::string>{});
  // Nothing but umn.dat inside DATA is created: no empty player.dat appears in the root.
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL"}));
}

TEST_F(Reset, UpperCaseNamesAreTheGamesFiles) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  game_test::Respell(dir / "DATA", dir / "Data");
  dir.WritePlayers({{1, 0}}, "PLAYER.DAT");
  game_test::WriteFile(dir / "Data" / "UMN.DAT", " 7 \r\n");
  game_test::WriteFile(dir / "Data" / "DH.DAT", "history");
  dir.WriteMail(1, "M1.DAT");
  RunReset({"Y"});
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"Data", "MAIL"}));
  // The file is rewritten under the spelling it already has. On a case-sensitive file system a
  // second umn.dat beside it would show up here.
  EXPECT_EQ(game_test::Entries(dir / "Data"), std::set<std::string>{"UMN.DAT"});
  EXPECT_EQ(game_test::ReadFile(dir / "Data" / "UMN.DAT"), kUmnBytes);
  EXPECT_EQ(dir.Mail(), std::set<std::string>{});
}

// What DOS could not see stays: a name without an 8.3 form matches no pattern.
TEST_F(Reset, MailWhoseNamesHaveNoDosFormStays) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  WriteGame();
  // Each name breaks the 8.3 form in its own way: an extension of six letters, two dots, a base
  // name of ten letters, and a semicolon, which DOS does not allow in a name.
  for (const char* name : {"notes.backup", "old.m7.dat", "longername.dat", "a;b.dat"})
    game_test::WriteFile(dir / "MAIL" / name, "kept");
  RunReset({"Y"});
  EXPECT_TRUE(WasReset());
  EXPECT_EQ(dir.Mail(), (std::set<std::string>{"notes.backup", "old.m7.dat", "longername.dat", "a;b.dat"}));
}

}  // namespace
