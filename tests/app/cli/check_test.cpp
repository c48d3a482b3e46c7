// check: each finding from a small game that shows it, as a problem (status
// 3) or a note (status 0); --quiet; two names that differ only in case; the
// game the recommended nightly routine leaves; and --fix, which removes the
// leftovers of an interrupted run and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/system_traits.h"
#include "node_process.h"  // the system's own, tests/support/<system>/

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// A healthy game: every record's mail there, umn.dat a number, no node files.
void Healthy(const Game& game, const std::vector<game_test::Player>& players = {{1, 0}, {2, 3}}) {
  game.Write("player.dat", game_test::Bytes(players));
  for (const auto& p : players) game.WriteMail(p.mail_file_no);
  game.Write("DATA/umn.dat", " 12 \r\n");
}

struct FindingCase {
  const char* label;
  std::function<void(const Game&)> lay_out;
  const char* line;  // the finding's line in the report
  bool problem = true;
};

void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.label; }

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, AreReportedAsProblemsOrNotesAndNothingChanges) {
  Game game({}, false);
  GetParam().lay_out(game);
  const Tree before = game.Picture();
  const Result run = game.Configtool({"check"});
  EXPECT_EQ(run.status, GetParam().problem ? 3 : 0) << run.out << run.err;
  EXPECT_NE(run.out.find(std::string("\n") + GetParam().line + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(GetParam().problem ? "\n1 problem left, 0 notes.\n"
                                            : "\nNotes (the game as it is meant to be):\n"),
            std::string::npos)
      << run.out;
  if (!GetParam().problem) {
    EXPECT_NE(run.out.find("\nNo problems, 1 note.\n"), std::string::npos) << run.out;
  }
  // Quiet: the whole report where there is a problem, else nothing.
  const Result quiet = game.Configtool({"check", "--quiet"});
  EXPECT_EQ(quiet.status, run.status);
  EXPECT_EQ(quiet.out, GetParam().problem ? run.out : "");
  EXPECT_EQ(game.Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Findings,
    ::testing::Values(
        FindingCase{"MAIL missing",
                    [](const Game& g) {
                      Healthy(g);
                      fs::remove_all(g / "MAIL");
                    },
                    "MAIL: missing"},
        FindingCase{"a record keeps slots", [](const Game& g) { Healthy(g, {{1, 0}, {2, 3, 'Y'}}); },
                    "player.dat: 1 record keeps slots (record 2): the maintenance blanks removed players to DELETED "
                    "instead of dropping them",
                    false},
        FindingCase{"a shared mail number", [](const Game& g) { Healthy(g, {{1, 0}, {2, 3}, {1, 9}}); },
                    "MAIL/m1.dat: mail number 1 is shared by 2 records (1, 3)"},
        FindingCase{"mail nobody owns",
                    [](const Game& g) {
                      Healthy(g);
                      g.WriteMail(-7);
                      g.Write("MAIL/notes.txt", "not mail");
                    },
                    "MAIL/m-7.dat: no player owns it", false},
        FindingCase{"maint.tmp left behind",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("maint.tmp", "");
                    },
                    "maint.tmp: left by an interrupted maintenance"},
        FindingCase{"a hidden file of an interrupted write",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("DATA/.umn.dat.4242-0.new", " 1");
                    },
                    "DATA/.umn.dat.4242-0.new: left by an interrupted write"},
        FindingCase{"a hidden file of an interrupted restore",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("MAIL/.m1.dat.restore", "half");
                    },
                    "MAIL/.m1.dat.restore: left by an interrupted restore"},
        FindingCase{"a restore that did not finish",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("restore.tmp", "brimox-2026-12-23-000500\r\n");
                    },
                    "restore.tmp: a restore from brimox-2026-12-23-000500 did not finish: run configtool restore "
                    "brimox-2026-12-23-000500 again to complete it"},
        FindingCase{"umn.dat not a number",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("DATA/umn.dat", "x1\r\n");
                    },
                    "DATA/umn.dat: does not hold a number"},
        FindingCase{"a node file of five lines",
                    [](const Game& g) {
                      Healthy(g);
                      g.Write("door.sys", "");
                      g.WriteNode(1, {g / "door.sys", "Pit", "Ann", "Lee", "extra"});
                    },
                    "node1.cfg: 5 lines, not 4"},
        FindingCase{"a drop file by a DOS path",
                    [](const Game& g) {
                      Healthy(g);
                      g.WriteNode(3, {"Q:\\BBS\\NODE3\\DOOR.SYS", "Pit", "Ann", "Lee"});
                    },
                    "node3.cfg: the drop file Q:\\BBS\\NODE3\\DOOR.SYS does not exist", false}));

// Two mail files of one player, as the game sees it: a problem, which the
// next menu pass that removes that player would stop at.
TEST(CaseTwins, AreAProblemOfCheck) {
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  Game game({}, false);
  Healthy(game, {{1, 0}, {6, 3}});
  game.Write("MAIL/M6.DAT", "mail for 6 as well\r\n");
  const Result check = game.Configtool({"check"});
  EXPECT_EQ(check.status, 3) << check.out << check.err;
  EXPECT_NE(check.out.find("\nMAIL/M6.DAT: names differ only in case (MAIL/M6.DAT, MAIL/m6.dat): every action "
                           "that uses the name refuses to run; keep the one that belongs and remove the other\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\n1 problem left, 0 notes.\n"), std::string::npos) << check.out;
}

// An empty data folder beside DATA refuses the actions that use DATA, and
// only those: check reports it, /M, nodes and players run.
TEST(CaseTwins, RefuseOnlyTheActionsThatUseTheName) {
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  Game game({}, false);
  Healthy(game);
  fs::create_directory(game / "data");
  const Result check = game.Configtool({"check"});
  EXPECT_EQ(check.status, 3) << check.out << check.err;
  EXPECT_NE(check.out.find("DATA: names differ only in case (DATA, data)"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("not reached"), std::string::npos) << check.out;
  for (const std::vector<std::string>& reads : {std::vector<std::string>{"nodes"}, {"players"}}) {
    const Result run = game.Configtool(reads);
    EXPECT_EQ(run.status, 0) << reads[0] << ": " << run.err;
  }
  const Result pass = game.Configtool({"/M"});
  EXPECT_EQ(pass.status, 0) << pass.out << pass.err;
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}, {2, 4}}));
  const Result reset = game.Configtool({"reset", "--yes"});
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("Names differ only in case"), std::string::npos) << reset.err;
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}, {2, 4}}));
}

// The routine the README recommends, night after night: the morning check
// finds no problem in a healthy game whose /M pass removed a player (its
// mail kept), whose node names its drop file by a DOS path, and which
// keeps slots.
TEST(CheckAfterTheRoutine, FindsNoProblemInAHealthyGame) {
  Game game({}, false);
  Healthy(game, {{1, 0}, {2, 13}, {3, 2, 'Y'}, {4, 20}});
  game.WriteNode(3, {"C:\\BBS\\NODE3\\DOOR.SYS", "The Pit", "Ann", "Lee"});
  const Result pass = game.Configtool({"maintain", "--quiet"});
  ASSERT_EQ(pass.status, 0) << pass.err;
  EXPECT_EQ(pass.out, "");
  fs::remove(game / "player.dat");
  Healthy(game, {{1, 1}});  // the game goes on: player 2 left
  const Result check = game.Configtool({"check"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find("MAIL/m2.dat: no player owns it\n"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("node3.cfg: the drop file C:\\BBS\\NODE3\\DOOR.SYS does not exist\n"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(game.Configtool({"check", "--quiet"}).out, "");
}

TEST(CheckFix, RemovesTheLeftoversOnlyAndOnlyWhereNoProcessHoldsThem) {
  Game game({}, false);
  Healthy(game);
  game.Write("maint.tmp", "old");
  game.Write(".node3.cfg.99-0.new", "half");
  game.Write("MAIL/.temp.dat.12-3.new", "");
  game.Write("DATA/.umn.dat.5-0.new", "");
  game.Write("MAIL/.m2.dat.restore", "half");
  files_test::NodeProcess node(NODE_STANDIN, game / "DATA/.umn.dat.5-0.new", "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  const Result run = game.Configtool({"check", "--fix"});
  EXPECT_EQ(run.status, 0) << run.out;  // the held one is left, a note: a write is running
  EXPECT_NE(run.out.find("maint.tmp: left by an interrupted maintenance: removed\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DATA/.umn.dat.5-0.new: held at this moment: a write is running\n"), std::string::npos)
      << run.out;
  EXPECT_FALSE(game.Exists("maint.tmp"));
  EXPECT_FALSE(game.Exists(".node3.cfg.99-0.new"));
  EXPECT_FALSE(game.Exists("MAIL/.temp.dat.12-3.new"));
  EXPECT_FALSE(game.Exists("MAIL/.m2.dat.restore"));
  EXPECT_TRUE(game.Exists("DATA/.umn.dat.5-0.new"));
  EXPECT_EQ(node.Release(), 0);

  const Result again = game.Configtool({"check", "--fix"});
  EXPECT_EQ(again.status, 0) << again.out;  // what --fix removed does not count
  EXPECT_FALSE(game.Exists("DATA/.umn.dat.5-0.new"));
  EXPECT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 0}, {2, 3}}));
  EXPECT_EQ(game_test::Entries(game / "MAIL"), (std::set<std::string>{"m1.dat", "m2.dat"}));
}

TEST(CheckFix, LeavesEveryOtherFinding) {
  Game game({}, false);
  Healthy(game);
  game.WriteMail(9);
  game.Write("DATA/umn.dat", "x\r\n");
  const Result run = game.Configtool({"check", "--fix"});
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(game.Exists("MAIL/m9.dat"));
  EXPECT_EQ(game.Read("DATA/umn.dat"), "x\r\n");
}

}  // namespace
}  // namespace cli_test
