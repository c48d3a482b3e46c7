// The reset through the real binary, as root in a game that the game's
// account owns: what that account can leave in MAIL and DATA is refused
// before anything changes, and a reset started together with a maintenance
// pass runs before it or after it, never between its steps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <latch>
#include <thread>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/hostile_files.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 20}};

// The game as the game's account leaves it: every entry its own where the
// tests run as root.
void GiveToTheGame(const Game& game) {
  if (!test_support::CanGiveFilesAway()) return;
  for (const auto& entry : fs::recursive_directory_iterator(game.Path())) {
    ASSERT_EQ(::lchown(entry.path().c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
  }
  ASSERT_EQ(::chown(game.Path().c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
}

struct HostileCase {
  const char* name;
  const char* entry;  // what the account makes under the name
  const char* path;
  const char* said;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class ResetRefuses : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ResetRefuses, BeforeAnyChange) {
  const HostileCase& c = GetParam();
  Game game(kPlayers);
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  game.Write("DATA/dh.dat", "history");
  if (std::string(c.path) != "DATA/umn.dat") game.Write("DATA/umn.dat", " 7 \r\n");
  Folder outside;
  const std::string target = outside.Path() + "/secret";
  game_test::WriteFile(target, "not the game's");
  const std::string entry = c.entry;
  if (entry == "link") test_support::MakeLink(target, game / c.path, test_support::CanGiveFilesAway());
  if (entry == "directory") fs::create_directory(game / c.path);
  if (entry == "fifo") {
    ASSERT_EQ(::mkfifo((game / c.path).c_str(), 0644), 0);
  }
  GiveToTheGame(game);
  const Tree before = game.Picture();
  const Result run = game.Configtool({"reset", "--yes"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("stopped halfway"), std::string::npos) << run.err;
  EXPECT_EQ(game.Picture(), before);
  EXPECT_EQ(game_test::ReadFile(target), "not the game's");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResetRefuses,
    ::testing::Values(HostileCase{"temp.dat a link", "link", "MAIL/temp.dat", "MAIL/temp.dat"},
                      HostileCase{"temp.dat a directory", "directory", "MAIL/temp.dat", "MAIL/temp.dat"},
                      HostileCase{"temp.dat a FIFO", "fifo", "MAIL/temp.dat", "Not a regular file: MAIL/temp.dat"},
                      HostileCase{"umn.dat a directory", "directory", "DATA/umn.dat", "DATA/umn.dat"},
                      HostileCase{"umn.dat a link", "link", "DATA/umn.dat", "File is a link: DATA/umn.dat"}));

// A node file that the game's account made a link, FIFO or folder is passed
// over with a line in the report: it never makes the backup, or the reset
// after it, fail.
TEST(BackupBesideOddNodeFiles, PassesOverThemAndResets) {
  Game game(kPlayers);
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  Folder outside;
  game_test::WriteFile(outside.Path() + "/secret", "not the game's");
  test_support::MakeLink(outside.Path() + "/secret", game / "node2.cfg", test_support::CanGiveFilesAway());
  ASSERT_EQ(::mkfifo((game / "node3.cfg").c_str(), 0644), 0);
  fs::create_directory(game / "node4.cfg");
  GiveToTheGame(game);
  Folder backups;
  const Result run = game.Configtool({"reset", "--yes", "--backup", backups.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"node2.cfg", "node3.cfg", "node4.cfg"}) {
    EXPECT_NE(run.out.find(std::string("Passed over (no ordinary file): ") + name), std::string::npos) << run.out;
  }
  EXPECT_FALSE(game.Exists("player.dat"));
  const auto folders = game_test::Entries(backups.Path());
  ASSERT_EQ(folders.size(), 1u);
  const fs::path copy = fs::path(backups.Path()) / *folders.begin();
  EXPECT_TRUE(fs::exists(copy / "node1.cfg"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "node2.cfg")));
  EXPECT_EQ(game_test::ReadFile(outside.Path() + "/secret"), "not the game's");
}

// A reset and /M started in the same instant, many times over: whichever
// comes last, the players of before the reset never come back.
TEST(ResetBesideMaintenance, StartedTogetherNeverBringsThePlayersBack) {
  constexpr int kPairs = 150;
  int resets_done = 0, held = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    Game game(kPlayers);
    for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
    GiveToTheGame(game);
    Result reset, pass;
    std::latch start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      pass = game.Configtool({"maintain"});
    });
    start.arrive_and_wait();
    reset = game.Configtool({"reset", "--yes"});
    other.join();
    SCOPED_TRACE("pair " + std::to_string(pair) + ": reset " + reset.err + " / maintain " + pass.err);
    ASSERT_TRUE(reset.status == 0 || reset.status == 75) << reset.status;
    ASSERT_TRUE(pass.status == 0 || pass.status == 75) << pass.status;
    if (reset.status == 0) {
      ASSERT_TRUE(!game.Exists("player.dat") || game.Read("player.dat").empty())
          << "the players came back: " << game.Read("player.dat").size() << " bytes";
      ASSERT_TRUE(game_test::Entries(game / "MAIL").empty());
    } else {
      ASSERT_EQ(pass.status, 0);
      ASSERT_EQ(game.Read("player.dat"), game_test::Bytes({{1, 1}, {2, 7}}));
    }
    resets_done += reset.status == 0;
    held += reset.status == 75 || pass.status == 75;
  }
  EXPECT_GT(resets_done, 0);
  EXPECT_GT(held, 0) << "the two must have met";
}

}  // namespace
}  // namespace cli_test
