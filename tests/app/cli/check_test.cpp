// check: each finding from a small game that shows it, and --fix, which
// removes the leftovers of an interrupted run and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/app/cli/cli_harness.h"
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
};

void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.label; }

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, AreReportedWithStatus3AndNothingChanges) {
  Game game({}, false);
  GetParam().lay_out(game);
  const Tree before = game.Picture();
  const Result run = game.Configtool({"check"});
  EXPECT_EQ(run.status, 3) << run.out << run.err;
  EXPECT_NE(run.out.find(std::string("\n") + GetParam().line + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n1 finding left.\n"), std::string::npos) << run.out;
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
                    "instead of dropping them"},
        FindingCase{"a shared mail number", [](const Game& g) { Healthy(g, {{1, 0}, {2, 3}, {1, 9}}); },
                    "MAIL/m1.dat: mail number 1 is shared by 2 records (1, 3)"},
        FindingCase{"mail nobody owns",
                    [](const Game& g) {
                      Healthy(g);
                      g.WriteMail(-7);
                      g.Write("MAIL/notes.txt", "not mail");
                    },
                    "MAIL/m-7.dat: no player owns it"},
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
                    "node1.cfg: 5 lines, not 4"}));

TEST(CheckFix, RemovesTheLeftoversOnlyAndOnlyWhereNoProcessHoldsThem) {
  Game game({}, false);
  Healthy(game);
  game.Write("maint.tmp", "old");
  game.Write(".node3.cfg.99-0.new", "half");
  game.Write("MAIL/.temp.dat.12-3.new", "");
  game.Write("DATA/.umn.dat.5-0.new", "");
  files_test::NodeProcess node(NODE_STANDIN, game / "DATA/.umn.dat.5-0.new", "exclusive");
  ASSERT_EQ(node.Answer(), "locked");
  const Result run = game.Configtool({"check", "--fix"});
  EXPECT_EQ(run.status, 3) << run.out;  // the held one is left
  EXPECT_NE(run.out.find("maint.tmp: left by an interrupted maintenance: removed\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DATA/.umn.dat.5-0.new: held at this moment: a write is running\n"), std::string::npos)
      << run.out;
  EXPECT_FALSE(game.Exists("maint.tmp"));
  EXPECT_FALSE(game.Exists(".node3.cfg.99-0.new"));
  EXPECT_FALSE(game.Exists("MAIL/.temp.dat.12-3.new"));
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
  const Result run = game.Configtool({"check", "--fix"});
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(game.Exists("MAIL/m9.dat"));
}

}  // namespace
}  // namespace cli_test
