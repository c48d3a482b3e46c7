// Each command's failures through the real binary: a missing game directory,
// a folder that is no game directory, a game node holding a file (75), a
// read-only file, a broken node file, a truncated player.dat. A refused run
// changes no byte, and its message names the file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/app/cli/cli_harness.h"
#include "node_process.h"  // the system's own, tests/support/<system>/

namespace cli_test {
namespace {

// Player 1 is the only one a pass with --menu-rules leaves standing: each pass adds an idle day
// and removes at seven, so 0 becomes 1 and stays, while 6 becomes 7 and goes, as do 20 and 13. The
// cases below that hold or lock m2.dat or m3.dat depend on this, as those files belong to players
// being removed.
const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 20}, {4, 13}};

// Every command, each with the arguments of its main path.
const std::vector<std::vector<std::string>> kCommands = {
    {"nodes"},
    {"node", "1"},
    {"node", "1", "--bbs-name", "New"},
    {"players"},
    {"maintain"},
    {"maintain", "--menu-rules"},
    {"maintain", "--dry-run"},
    {"reset", "--yes"},
    {"backup", "/tmp"},
    {"check"},
};

// The separator goes in only once there is text, so {"node", "1"} gives "node 1" with no blank in
// front. Test names and the printed form of the cases both come from here.
std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text;
}

// The parameter holds a command's words without -C; each test puts its own folder in front of
// them.
class EveryCommand : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(EveryCommand, FailsOnAMissingGameDirectoryNamingIt) {
  // An absolute path on every system, two names of it missing.
  const Folder parent;
  const std::string missing = parent.Path() + "/nonexistent/brimox";
  std::vector<std::string> arguments{"-C", missing};
  arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
  const Result run = Configtool(arguments);
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared, so a second message or a missing folder name fails
  // the test too.
  EXPECT_EQ(run.err, "configtool: " + AsShown(missing) + ": Path not found\n");
  // The parent is looked at rather than the missing path: had a command created "nonexistent" on
  // its way to failing, it would show up here.
  EXPECT_TRUE(Picture(parent.Path()).empty());
}

TEST_P(EveryCommand, RefusesAFolderThatIsNoGameDirectory) {
  // This folder exists but is empty, which has to give a message of its own and not "Path not
  // found".
  Folder empty;
  std::vector<std::string> arguments{"-C", empty.Path()};
  arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
  const Result run = Configtool(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "configtool: " + AsShown(empty.Path()) + ": Not a game directory\n");
  EXPECT_TRUE(Picture(empty.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, EveryCommand, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& command) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // and no name twice. "maintain --menu-rules" becomes
                           // "maintain___menu_rules"; two commands differing in punctuation alone
                           // would collide. The cast is needed because std::isalnum is undefined
                           // for a negative char.
                           for (char c : Joined(command.param)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A game node holding a file stops the command before it changes anything.
struct HeldCase {
  // The word BACKUPS stands for a folder that exists only while the test runs, and is replaced
  // there.
  std::vector<std::string> arguments;
  const char* held;     // the file the node holds
  const char* sharing;  // how: "exclusive" (a write lock) or "ordinary" (a read lock)
  int status;
  // A part of the output is enough; it may be on either stream.
  const char* said;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it instead of
// dumping the bytes of the struct.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << Joined(c.arguments) << " / " << c.held << " " << c.sharing; }

class NodeHolds : public ::testing::TestWithParam<HeldCase> {};

TEST_P(NodeHolds, AFileAndTheCommandChangesNothing) {
  const HeldCase& c = GetParam();
  Game game(kPlayers);
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  game.Write("DATA/umn.dat", " 1 \r\n");
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  // Taken before the node starts, since a file held exclusively may not be readable afterwards.
  const Tree before = game.Picture();
  files_test::NodeProcess node(NODE_STANDIN, game / c.held, c.sharing);
  // The answer shows that the lock is in place. Without it the command would run unhindered and
  // the case would prove nothing, so the test ends here if it fails.
  ASSERT_EQ(node.Answer(), "locked");
  // A copy, because the parameter is const and the folder's path has to be put in.
  std::vector<std::string> arguments = c.arguments;
  Folder backups;
  for (auto& a : arguments)
    if (a == "BACKUPS") a = backups.Path();
  const Result run = game.Configtool(arguments);
  EXPECT_EQ(run.status, c.status) << run.err << run.out;
  // Both streams are searched: a refusal may be an error message, while the health check gives the
  // held file as a line of its report.
  EXPECT_NE((run.err + run.out).find(c.said), std::string::npos) << run.err << run.out;
  // Looked at once the node is gone: a file held exclusively is closed even
  // to reading where sharing is the system's own (Windows).
  EXPECT_EQ(node.Release(), 0);
  EXPECT_EQ(game.Picture(), before);
}

// The kind of lock follows what the command does with the file. An ordinary hold lets others read,
// so it stands in the cases that would write or delete the file, and in the dry run that foretells
// such a deletion. Commands that merely read, such as players, nodes and backup, need an exclusive
// hold to be stopped.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeHolds,
    ::testing::Values(
        HeldCase{{"players"}, "player.dat", "exclusive", 75, "configtool: player.dat: held by a game node; nothing was changed, try again later\n"},
        HeldCase{{"maintain"}, "player.dat", "ordinary", 75, "configtool: player.dat: held by a game node; nothing was changed, try again later\n"},
        HeldCase{{"maintain", "--dry-run"}, "player.dat", "exclusive", 75, "player.dat: held by a game node; nothing was changed, try again later"},
        HeldCase{{"maintain", "--menu-rules"}, "MAIL/m3.dat", "ordinary", 75, "MAIL/m3.dat: held by a game node; nothing was changed, try again later"},
        HeldCase{{"maintain", "--menu-rules", "--dry-run"}, "MAIL/m3.dat", "ordinary", 75, "MAIL/m3.dat"},
        HeldCase{{"reset", "--yes"}, "MAIL/m2.dat", "ordinary", 75, "MAIL/m2.dat: held by a game node; nothing was changed, try again later"},
        HeldCase{{"reset", "--yes", "--backup", "BACKUPS"}, "player.dat", "exclusive", 75, "player.dat"},
        HeldCase{{"node", "1", "--bbs-name", "New"}, "node1.cfg", "ordinary", 75, "node1.cfg: held by a game node; nothing was changed, try again later"},
        HeldCase{{"node", "1"}, "node1.cfg", "exclusive", 75, "node1.cfg: held by a game node; nothing was changed, try again later"},
        HeldCase{{"nodes"}, "node1.cfg", "exclusive", 75, "node1.cfg: held by a game node; nothing was changed, try again later"},
        HeldCase{{"backup", "BACKUPS"}, "DATA/umn.dat", "exclusive", 75, "DATA/umn.dat: held by a game node; nothing was changed, try again later"},
        // The health check reports a held file as a note: nodes at work.
        HeldCase{{"check"}, "MAIL/m4.dat", "ordinary", 0, "MAIL/m4.dat: held by a game node at this moment"}));

// A pass a node stopped before its commit has removed nobody: its text
// report, which a log of standard output keeps, never says otherwise.
TEST(StoppedPass, ReportsNoRemovalThatDidNotHappen) {
  Game game(kPlayers);
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  // Player 3 has been idle for 20 days, so the menu rules remove him and m3.dat must be deleted;
  // the hold on it stops the pass after it has worked out whom to remove.
  files_test::NodeProcess node(NODE_STANDIN, game / "MAIL/m3.dat", "ordinary");
  ASSERT_EQ(node.Answer(), "locked");
  const Result run = game.Configtool({"maintain", "--menu-rules"});
  EXPECT_EQ(run.status, 75) << run.err;
  for (const std::string& line : Lines(run.out)) {
    // A player's line in the report begins with the outcome. The closing sentence also has
    // "removed" and "blanked" in it, but begins with "The", so testing the start of the line tells
    // them apart.
    EXPECT_FALSE(line.starts_with("removed") || line.starts_with("blanked")) << run.out;
  }
  EXPECT_NE(run.out.find("The pass stopped before any change: no player was removed or blanked."), std::string::npos)
      << run.out;
  EXPECT_EQ(node.Release(), 0);
}

struct ReadOnlyCase {
  std::vector<std::string> arguments;
  const char* file;
  // With 0 the run has to succeed in spite of the read-only file, and the text below is not looked
  // for.
  int status;
  const char* said;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << Joined(c.arguments) << " / " << c.file; }

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnly, FileIsRefusedByWhatWritesItAndReadByWhatReads) {
  const ReadOnlyCase& c = GetParam();
  Game game(kPlayers);
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  test_support::MakeReadOnly(game / c.file);
  const Tree before = game.Picture();
  const Result run = game.Configtool(c.arguments);
  EXPECT_EQ(run.status, c.status) << run.err;
  // The game is compared only after a refusal.
  if (c.status != 0) {
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(game.Picture(), before);
  }
}

// The first four cases write or delete the file named and must be refused; the last three only
// read it. In the second it is a mail file that is read-only, not player.dat: player 2 reaches
// seven days, m2.dat cannot be deleted, and player.dat must stay as it was too.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadOnly,
    ::testing::Values(ReadOnlyCase{{"maintain"}, "player.dat", 1, "configtool: player.dat: Path/File access error\n"},
                      ReadOnlyCase{{"maintain", "--menu-rules"}, "MAIL/m2.dat", 1, "MAIL/m2.dat: Path/File access error"},
                      ReadOnlyCase{{"reset", "--yes"}, "player.dat", 1, "player.dat: Path/File access error"},
                      ReadOnlyCase{{"node", "1", "--bbs-name", "New"}, "node1.cfg", 1, "node1.cfg: Path/File access error"},
                      ReadOnlyCase{{"players"}, "player.dat", 0, ""},
                      ReadOnlyCase{{"maintain", "--dry-run"}, "player.dat", 0, ""},
                      ReadOnlyCase{{"node", "1"}, "node1.cfg", 0, ""}));

TEST(BrokenNodeFile, IsShownEscapedAndReportedByTheCheck) {
  Game game(kPlayers);
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  // A proper number, so that umn.dat adds no finding of its own to the check.
  game.Write("DATA/umn.dat", " 1 \r\n");
  game.Write("node4.cfg", "/nowhere/DOOR.SYS\r\nThe \x1b[2JPit\r\n");  // two lines, an escape sequence
  const Result nodes = game.Configtool({"nodes"});
  EXPECT_EQ(nodes.status, 0) << nodes.err;
  EXPECT_EQ(nodes.out.find('\x1b'), std::string::npos);
  // The escape byte is shown as the four characters \x1b and the rest of the sequence as plain
  // text, so listing the nodes cannot clear the sysop's screen.
  EXPECT_NE(nodes.out.find("The \\x1b[2JPit"), std::string::npos) << nodes.out;

  const Result check = game.Configtool({"check"});
  // Status 3 means that the check itself ran and found problems, unlike the 1 of a command that
  // failed.
  EXPECT_EQ(check.status, 3);
  EXPECT_NE(check.out.find("node4.cfg: 2 lines, not 4\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("node4.cfg: BBS name holds control characters\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("node4.cfg: the drop file /nowhere/DOOR.SYS does not exist\n"), std::string::npos)
      << check.out;

  // Writing one answer keeps the others, and the node's missing answers are the sysop's to give.
  const Result write = game.Configtool({"node", "4", "--bbs-name", "The Pit"});
  // The file ends after the BBS name, so even with that answer replaced there is no third line to
  // keep. The command asks for the option instead of writing an incomplete file.
  EXPECT_EQ(write.status, 2);
  EXPECT_NE(write.err.find("node4.cfg has no Sysop first name: give --sysop-first"), std::string::npos) << write.err;
}

TEST(BrokenNodeFile, TooLargeToBeOneFailsNamingIt) {
  Game game(kPlayers);
  game.Write("node2.cfg", std::string(100000, 'x'));
  const Result run = game.Configtool({"node", "2"});
  EXPECT_EQ(run.status, 1);
  // The size in the message is that of the file just written, and the message is compared whole.
  EXPECT_EQ(run.err, "configtool: node2.cfg: Not a node file (100000 bytes)\n");
}

TEST(TruncatedPlayerFile, IsReportedAndTheDryRunCountsTheBytesDropped) {
  Game game;
  // Two records of 123 bytes and the four of "tail" make the 250 bytes that the check reports
  // below.
  game.Write("player.dat", game_test::Bytes({{1, 0}, {2, 30}}) + "tail");
  const Result players = game.Configtool({"players"});
  EXPECT_EQ(players.status, 0) << players.err;
  EXPECT_NE(players.out.find("Records: 2\nplayer.dat ends in 4 bytes that are no whole record"), std::string::npos)
      << players.out;
  const Result check = game.Configtool({"check"});
  EXPECT_EQ(check.status, 3);
  EXPECT_NE(check.out.find("player.dat: 250 bytes, not a whole number of 123-byte records: the next pass drops the "
                           "last 4 bytes\n"),
            std::string::npos)
      << check.out;
  // The dry run has to come before the real pass, which drops the tail and would leave it nothing
  // to count.
  const Result dry = game.Configtool({"maintain", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("Trailing bytes of no whole record would be dropped: 4\n"), std::string::npos) << dry.out;
  const Result real = game.Configtool({"maintain"});
  EXPECT_EQ(real.status, 0) << real.err;
  // Player 1 goes from 0 idle days to 1, player 2 with 30 is removed and the tail is gone, which
  // leaves a single record of 123 bytes.
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}}));
}

}  // namespace
}  // namespace cli_test
