// Each command's main path through the real binary: what it reports, what it
// leaves in the game directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <regex>

#include <nlohmann/json.hpp>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/system_traits.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Menu pass (7 days): 1 stays, 2 to 4 go. /M pass (14 days): 1 and 2 stay, 3 and 4 go.
const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 20}, {4, 13}};

// Each test gets a game directory of its own with the four players, their mail files m1.dat to
// m4.dat and two files in DATA, so a run may change or delete anything in it without affecting the
// next test.
class Commands : public ::testing::Test {
 protected:
  Commands() : game(kPlayers) {
    for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
    // A reset writes 1 here and deletes dh.dat, so starting from 7 and from an existing file lets
    // the reset test see both change.
    game.Write("DATA/umn.dat", " 7 \r\n");
    game.Write("DATA/dh.dat", "history");
  }
  Game game;
};

// The numbers decide the order, since by text "12" would come before "3".
TEST_F(Commands, NodesListsEveryNodeFileAscendingWhateverTheCase) {
  game.WriteNode(12, {"C:\\BBS\\N12\\DOOR.SYS", "Twelve", "Ann", "Lee"});
  game.Write("NODE3.CFG", "C:\\BBS\\N3\\DORINFO1.DEF\r\nThe Pit\r\nBo\r\nZed\r\n");
  game.Write("node03.cfg", "not a node file the game reads\r\n");
  const Result run = game.Configtool({"nodes"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // A heading and two nodes: node03.cfg would make a fourth line if it were listed.
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].substr(0, 4), "NODE");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(3 +C:\\BBS\\N3\\DORINFO1\.DEF +The Pit +Bo Zed)"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(12 +C:\\BBS\\N12\\DOOR\.SYS +Twelve +Ann Lee)"))) << lines[2];
}

TEST_F(Commands, NodeWritesTheFileAsTheDialogDoesAndReadsItBack) {
  // "03" is node 3 as the dialog reads it; the locale's UTF-8 becomes code page 437.
  const Result written = game.Configtool({"node", "03", "--drop-file", "C:\\BBS\\N3\\DOOR.SYS", "--bbs-name",
                                       "Die H\u00f6hle  ", "--sysop-first", "  Ann", "--sysop-last", "Lee"});
  ASSERT_EQ(written.status, 0) << written.err;
  // The spaces after the BBS name are dropped while those before the first name stay, and the o
  // with its two dots is the single byte 0x94 in code page 437.
  EXPECT_EQ(game.Read("node3.cfg"), "C:\\BBS\\N3\\DOOR.SYS\r\nDie H\x94hle\r\n  Ann\r\nLee\r\n");
  EXPECT_EQ(game.Picture().count(".node3.cfg"), 0u);
  const Result shown = game.Configtool({"node", "3"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // Reading turns the byte 0x94 back into UTF-8, so the name comes out as it was typed, less the
  // spaces at its end.
  EXPECT_NE(shown.out.find("BBS name:          Die H\u00f6hle\n"), std::string::npos) << shown.out;
}

// The node setup takes ".4" (above 0) and writes node0.cfg: node 0 and
// nodes read it, though no command writes it.
TEST_F(Commands, NodeZeroThatTheDialogWritesIsRead) {
  game.WriteNode(0, {"C:\\DOOR.SYS", "Zero", "Ann", "Lee"});
  const Result shown = game.Configtool({"node", "0"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("BBS name:          Zero\n"), std::string::npos) << shown.out;
  const Result listed = game.Configtool({"nodes"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Zero"), std::string::npos) << listed.out;
  // Only the write is refused, with status 2; the next line checks that the refusal left all four
  // lines of the file as they were.
  EXPECT_EQ(game.Configtool({"node", "0", "--bbs-name", "Other"}).status, 2);
  EXPECT_EQ(game.Read("node0.cfg"), "C:\\DOOR.SYS\r\nZero\r\nAnn\r\nLee\r\n");
}

TEST_F(Commands, NodeKeepsTheValuesOfOptionsLeftOut) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  game.WriteNode(5, {"C:\\DOOR.SYS", "Old Name", "Ann", "Lee"});
  // One option is given, so the other three lines can only come from the file already there.
  const Result run = game.Configtool({"node", "5", "--bbs-name", "New Name"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(game.Read("node5.cfg"), "C:\\DOOR.SYS\r\nNew Name\r\nAnn\r\nLee\r\n");
}

TEST_F(Commands, NodeKeepsTheOwnerAndModeOfTheFileItReplaces) {
  SKIP_UNLESS_FILES_HAVE_PERMISSION_BITS();
  namespace fs = std::filesystem;
  game.WriteNode(5, {"C:\\DOOR.SYS", "Old Name", "Ann", "Lee"});
  // Write leaves the file at 0644, so a different mode is needed to show that the old file's mode
  // was carried over.
  fs::permissions(game / "node5.cfg", static_cast<fs::perms>(0640));
  ASSERT_EQ(game.Configtool({"node", "5", "--sysop-last", "Ray"}).status, 0);
  EXPECT_EQ(static_cast<unsigned>(fs::status(game / "node5.cfg").permissions()) & 0777, 0640u);
}

// A pass counts one more idle day before it compares. Player 2 with 6 days reaches 7 and goes by
// the menu's limit, but stays under the 14 of /M; player 4 with 13 days reaches 14 and goes by
// both.
TEST_F(Commands, PlayersForetellsBothPassesAndChangesNothing) {
  const Tree before = game.Picture();
  const Result run = game.Configtool({"players"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(game.Picture(), before);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 5u);
  // Per record: the menu pass's outcome, then /M's.
  const char* expected[][2] = {{"stays", "stays"}, {"removed", "stays"}, {"removed", "removed"}, {"removed", "removed"}};
  // The heading is lines[0], so record i is found at lines[1 + i] and belongs to player i + 1.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[1 + i]);
    EXPECT_TRUE(std::regex_search(lines[1 + i], std::regex(std::string(" ") + expected[i][0] + " +" + expected[i][1] + "$")));
    EXPECT_NE(lines[1 + i].find("Player " + std::to_string(i + 1)), std::string::npos);
  }
  EXPECT_NE(run.out.find("Next menu pass (7 days): 1 stay, 0 blanked, 3 removed"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Next /M pass (14 days): 2 stay, 0 blanked, 2 removed"), std::string::npos) << run.out;
}

TEST_F(Commands, PlayersShowsBlankedWhereARecordKeepsSlots) {
  // The third record keeps slots. That is why player 2, idle for 20 days and past the limit of 14,
  // is counted as blanked and not as removed, while the other two stay.
  game.Write("player.dat", game_test::Bytes({{1, 0}, {2, 20}, {3, 0, 'Y'}}));
  const Result run = game.Configtool({"players"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Next /M pass (14 days): 2 stay, 1 blanked, 0 removed"), std::string::npos) << run.out;
}

// More records than one read of player.dat and one piece of the report take,
// names to escape where one read ends and the next begins, and the one record
// that keeps slots last: every line reads whole and in turn, and every
// removed player is blanked from the first line on.
TEST(ManyRecords, AreReportedWholeAndInTurnWhereTheLastKeepsSlots) {
  // This makes 2053 records: two full runs of 1024 and five more, so the edge after record 1024
  // has a further full run behind it.
  constexpr int kRecords = 2 * 1024 + 5;
  std::string players;
  for (int i = 1; i <= kRecords; ++i) {
    // The idle days run from 0 to 29 again and again, which puts records on both sides of the
    // limits. Only the last record keeps slots, so the first lines come out right only if the
    // whole file is looked at before they are written.
    const game_test::Player player{static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 30),
                                   i == kRecords ? 'Y' : 'N'};
    // Record 1024 carries an escape byte and record 1025 quotation marks: the text report must
    // escape the first and may leave the second, while JSON has to escape both.
    const std::string name_a = i == 1024 ? "\x1b[2J edge " + std::to_string(i) : "Player " + std::to_string(i);
    players += RecordWithNames(player, name_a, i == 1025 ? "Say \"hi\"" : "Nick");
  }
  Game game(std::vector<game_test::Player>{});
  game.Write("player.dat", players);

  const Result text = game.Configtool({"players"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kRecords));
  for (int i = 1; i <= kRecords; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    // The record's number stands in the first seven characters, and stoi skips the spaces that pad
    // it.
    ASSERT_EQ(std::stoi(line.substr(0, 7)), i) << line;
    ASSERT_EQ(line.find("removed"), std::string::npos) << line;
    // The pattern is tied to the end of the line, so a line cut short or run into the next one
    // fails. For record 1025 it asks for m1025.dat and 1025 % 30 = 5 idle days.
    ASSERT_TRUE(std::regex_search(line, std::regex(" m" + std::to_string(i) + "\\.dat +" + std::to_string(i % 30) +
                                                   "  (no |yes) +(stays|blanked) +(stays|blanked)$")))
        << line;
  }
  // The escape byte is shown as the four characters \x1b. The two spaces at the end show that the
  // name stops there and the padding follows.
  const std::string shown = "\\x1b[2J edge 1024  ";
  EXPECT_EQ(lines[1024].substr(9, shown.size()), shown);
  EXPECT_NE(lines[1025].find("  Say \"hi\"  "), std::string::npos) << lines[1025];
  EXPECT_NE(text.out.find("A record keeps slots"), std::string::npos);

  const Result json = game.Configtool({"players", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json records = nlohmann::json::parse(json.out)["records"];
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kRecords));
  // JSON records count from 0 and have no heading, so record 1024 is at 1023 here but at
  // lines[1024] in the text. Parsing undoes the escapes and gives the raw byte back.
  EXPECT_EQ(records[1023]["name_a"], "\x1b[2J edge 1024");
  EXPECT_EQ(records[1024]["name_b"], "Say \"hi\"");
  for (const nlohmann::json& record : records) ASSERT_NE(record["menu_pass"], "removed") << record;

  const Result dry_run = game.Configtool({"maintain", "--dry-run"});
  ASSERT_EQ(dry_run.status, 0) << dry_run.err;
  const std::vector<std::string> removed = Lines(dry_run.out);
  std::ptrdiff_t idle_for_too_long = 0;  // 13 days idle and more: the /M pass's one more makes 14
  // The 68 full rounds of 30 records have 17 each with 13 to 29 days, which makes 1156. The last
  // record, 2053 % 30 = 13, adds one more for 1157, so a record that keeps slots is itself blanked
  // when idle too long.
  for (int i = 1; i <= kRecords; ++i) idle_for_too_long += i % 30 >= 13;
  // Only lines that start with the small "blanked " are counted, which leaves out the summary line
  // "Blanked: ".
  const std::ptrdiff_t blanked = std::count_if(removed.begin(), removed.end(),
                                     [](const std::string& line) { return line.rfind("blanked ", 0) == 0; });
  EXPECT_EQ(blanked, idle_for_too_long);
  EXPECT_NE(dry_run.out.find("Blanked: " + std::to_string(blanked) + ", removed: 0\n"), std::string::npos)
      << dry_run.out.substr(dry_run.out.size() - 300);
}

TEST_F(Commands, MaintainRunsThePassOfSlashMAndReportsIt) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const Result run = game.Configtool({"maintain"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The records that stay have one more idle day each: 0 becomes 1 and 6 becomes 7.
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}, {2, 7}}));
  EXPECT_EQ(game_test::Entries(game / "MAIL").size(), 4u);  // mail kept
  // The days reported include the one the pass adds, so 20 is shown as 21 and, on the next line,
  // 13 as 14.
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\nremoved +3  Player 3 .* m3\.dat +21\n)"))) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(R"(\nremoved +4  Player 4 .* m4\.dat +14\n)"))) << run.out;
  EXPECT_NE(run.out.find("Records before: 4, after: 2\nBlanked: 0, removed: 2\nMail files deleted: 0\n"),
            std::string::npos)
      << run.out;
}

TEST_F(Commands, MaintainWithTheMenuRulesDeletesTheMailAndDh) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const Result run = game.Configtool({"maintain", "--menu-rules"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Under the 7-day rule player 2 goes as well, because 6 + 1 reaches the limit, and only player 1
  // is left.
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}}));
  EXPECT_EQ(game_test::Entries(game / "MAIL"), (std::set<std::string>{"m1.dat"}));
  EXPECT_FALSE(game.Exists("DATA/dh.dat"));
  EXPECT_NE(run.out.find("Mail files deleted: 3\nDATA/dh.dat deleted\n"), std::string::npos) << run.out;
}

TEST_F(Commands, ResetWithYesResetsTheGame) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // The node file is there to show that a reset leaves the node setup alone.
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  const Result run = game.Configtool({"reset", "--yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(game.Exists("player.dat"));
  EXPECT_TRUE(game_test::Entries(game / "MAIL").empty());
  EXPECT_EQ(game.Read("DATA/umn.dat"), " 1 \r\n");
  EXPECT_FALSE(game.Exists("DATA/dh.dat"));
  EXPECT_TRUE(game.Exists("node1.cfg"));
}

TEST_F(Commands, BackupCopiesTheGameIntoANewFolderItNames) {
  game.WriteNode(2, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  // A folder inside MAIL is no ordinary file, so the backup must name it as passed over and leave
  // it out of the copy.
  fs::create_directory(game / "MAIL/old");
  Folder backups;
  const Tree game_before = game.Picture();
  const Result run = game.Configtool({"backup", backups.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The folder as the system shows it: under the folder named, with its separator.
  const std::string under = "in " + AsShown(backups.Path() + "/");
  const std::size_t shown = run.out.find(under);
  ASSERT_NE(shown, std::string::npos) << run.out;
  // Named after the game folder, "cli-game-<number>".
  std::smatch folder;
  const std::string rest = run.out.substr(shown + under.size());
  const std::string game_folder = fs::path(game.Path()).filename().string();
  // The game folder's name is followed by a date and six digits. The newline in the pattern makes
  // sure that the whole name is taken, since the folder is opened by it below.
  ASSERT_TRUE(std::regex_search(rest, folder, std::regex("^(" + game_folder + R"(-\d{4}-\d\d-\d\d-\d{6})\n)")))
      << run.out;
  EXPECT_NE(run.out.find("Passed over (no ordinary file): MAIL/old"), std::string::npos) << run.out;
  EXPECT_EQ(game_test::Entries(backups.Path()), std::set<std::string>{folder[1].str()});
  Tree copied = Picture(backups.Path() + "/" + folder[1].str());
  // SHA256SUMS, the last file, holds a line per file copied, in the order copied.
  const std::string sums = copied.at("SHA256SUMS");
  copied.erase("SHA256SUMS");
  std::vector<std::string> summed;
  // The picture's text begins with the mode and a space, which is cut off first. Each line then
  // loses its 64 hex digits and two spaces, and only the path remains.
  for (const std::string& line : Lines(sums.substr(sums.find(' ') + 1)))
    summed.push_back(std::regex_replace(line, std::regex("^[0-9a-f]{64}  "), ""));
  // Both sides are lists, not sets, so the order counts too: player.dat, the node file, then DATA
  // and MAIL, each sorted by name.
  EXPECT_EQ(summed, (std::vector<std::string>{"player.dat", "node2.cfg", "DATA/dh.dat", "DATA/umn.dat", "MAIL/m1.dat",
                                              "MAIL/m2.dat", "MAIL/m3.dat", "MAIL/m4.dat"}))
      << sums;
  // The sums were taken out of the copy above and the folder passed over goes here, so the two
  // trees should now match name for name.
  Tree expected = game_before;
  expected.erase("MAIL/old");
  // The folders are the owner's alone (where files have permission bits);
  // the files keep their bytes and, new in their folder, are its owner's and
  // group's to read and write.
  if (test_support::FilesHavePermissionBits())
    for (auto& [name, what] : expected)
      what = what.ends_with(" directory") ? "700 directory" : "660" + what.substr(what.find(' '));
  EXPECT_EQ(copied, expected);
  EXPECT_EQ(game.Picture(), game_before);
}

TEST_F(Commands, ResetWithABackupResetsOnlyOnceTheBackupIsComplete) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const std::string player_file = game.Read("player.dat");
  // The backup cannot be made in a folder that does not exist. The run must then end with status 1
  // and keep player.dat, even though --yes was given.
  const Result refused = game.Configtool({"reset", "--yes", "--backup", "/nonexistent/backups"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(AsShown("/nonexistent/backups")), std::string::npos) << refused.err;
  EXPECT_EQ(game.Read("player.dat"), player_file);

  Folder backups;
  const Result run = game.Configtool({"reset", "--yes", "--backup", backups.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(game.Exists("player.dat"));
  const auto folders = game_test::Entries(backups.Path());
  ASSERT_EQ(folders.size(), 1u);
  // The reset has deleted player.dat by now, so equal bytes in the backup show that it was copied
  // before the reset began.
  EXPECT_EQ(game_test::ReadFile(fs::path(backups.Path()) / *folders.begin() / "player.dat"), player_file);
}

// The fixture serves as the healthy game, with a mail file for each of its four players.
TEST_F(Commands, CheckFindsNothingInAHealthyGame) {
  game.Write("MAIL/m1.dat", "mail");
  const Result run = game.Configtool({"check"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("No findings."), std::string::npos) << run.out;
}

}  // namespace
}  // namespace cli_test
