// The restore through the real binary, as root in a game that the game's
// account owns: a backup made by `backup` with its own SHA256SUMS, every
// kind of file changed, then restored; the whole tree
// compared with its bytes, owners and modes. A backup changed since, or a
// game file the game's account has made a link, FIFO or folder, is refused
// with the game unchanged; a restore killed between its renames is
// completed by running it again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/child_process.h"
#include "tests/support/hostile_files.h"
#include "tests/support/node_holding.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 20}};

// `configtool backup` into a folder of its own: the SHA256SUMS the restore
// reads is the one the backup wrote.
std::string BackUp(const Game& game, const Folder& backups) {
  const Result run = game.Configtool({"backup", backups.Path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto folders = game_test::Entries(backups.Path());
  EXPECT_EQ(folders.size(), 1u);
  const std::string folder = backups.Path() + "/" + *folders.begin();
  EXPECT_TRUE(fs::is_regular_file(folder + "/SHA256SUMS")) << folder;
  return folder;
}

// Picture's tree with each entry's owner and group.
Tree OwnedPicture(const Game& game) {
  Tree tree = game.Picture();
  for (auto& [path, what] : tree) {
    struct stat status {};
    EXPECT_EQ(::lstat((game / path).c_str(), &status), 0) << path;
    what = std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid) + " " + what;
  }
  return tree;
}

// The game as its account leaves it, in directories of mode 0770: every
// file its own with mode 0660 (what a new file there gets), but for two
// that keep an owner and mode of their own.
void GiveToTheGame(const Game& game) {
  if (!test_support::CanGiveFilesAway()) return;
  for (const auto& entry : fs::recursive_directory_iterator(game.Path())) {
    ASSERT_EQ(::lchown(entry.path().c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
    ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 0770 : 0660), 0);
  }
  ASSERT_EQ(::chown(game.Path().c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
  ASSERT_EQ(::chmod(game.Path().c_str(), 0770), 0);
  ASSERT_EQ(::chmod((game / "player.dat").c_str(), 0640), 0);
  ASSERT_EQ(::chown((game / "node1.cfg").c_str(), 1, 2), 0);
}

// A game with a file of every kind.
void Populate(const Game& game) {
  for (const auto& p : kPlayers) game.WriteMail(p.mail_file_no);
  game.WriteNode(1, {"C:\\DOOR.SYS", "Pit", "Ann", "Lee"});
  game.WriteNode(2, {"C:\\NODE2\\DOOR.SYS", "Pit", "Ann", "Lee"});
  game.Write("DATA/umn.dat", " 7 \r\n");
  game.Write("DATA/dh.dat", "history");
  GiveToTheGame(game);
}

// Every kind of file changed, deleted or added since the backup; the
// files that are none of the game's (returned) are the restore's to leave alone.
std::vector<std::string> ChangeEveryKindOfFile(const Game& game) {
  game_test::WriteFile(game / "player.dat", game_test::Bytes({{1, 9}, {2, 12}, {4, 0}}));
  game_test::WriteFile(game / "node1.cfg", "C:\\OTHER.SYS\r\nPit\r\nAnn\r\nLee\r\n");
  fs::remove(game / "node2.cfg");
  game_test::WriteFile(game / "DATA/umn.dat", " 9 \r\n");
  fs::remove(game / "DATA/dh.dat");
  game_test::WriteFile(game / "MAIL/m1.dat", "mail for 1, and more\r\n");
  fs::remove(game / "MAIL/m2.dat");
  game.WriteMail(4);
  game.Write("DATA/extra.dat", "the game's own");
  game.WriteNode(7, {"C:\\SEVEN", "Pit", "Ann", "Lee"});
  game.Write("notes.txt", "the sysop's");
  game.Write("MAIL/notes.backup", "no DOS name: no mail file");
  return {"DATA/extra.dat", "node7.cfg", "notes.txt", "MAIL/notes.backup"};
}

TEST(Restore, MakesEveryFileTheBackupsWithItsOwnerAndMode) {
  Game game(kPlayers);
  Populate(game);
  const Tree before = OwnedPicture(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  const std::vector<std::string> others = ChangeEveryKindOfFile(game);
  Tree expected = before;
  const Tree changed = OwnedPicture(game);
  for (const std::string& other : others) expected[other] = changed.at(other);
  const mode_t umask_before = ::umask(077);  // new files are not to be narrowed by it
  const Result run = game.Configtool({"restore", folder});
  ::umask(umask_before);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(OwnedPicture(game), expected);
  for (const char* line : {"replaced  player.dat", "replaced  node1.cfg", "new       node2.cfg",
                           "replaced  DATA/umn.dat", "new       DATA/dh.dat", "replaced  MAIL/m1.dat",
                           "new       MAIL/m2.dat", "unchanged MAIL/m3.dat", "removed   MAIL/m4.dat",
                           "9 files: 4 replaced, 3 new, 1 removed, 1 unchanged"}) {
    EXPECT_NE(run.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_NE(game.Read("cfgtool.log").find("\trestore\tdone\t"), std::string::npos) << game.Read("cfgtool.log");
  // Restored once more, nothing changes.
  const Result again = game.Configtool({"restore", folder});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("8 files: 0 replaced, 0 new, 0 removed, 8 unchanged"), std::string::npos) << again.out;
  EXPECT_EQ(OwnedPicture(game), expected);
}

TEST(Restore, DryRunListsWhatWouldChangeAndChangesNothing) {
  Game game(kPlayers);
  Populate(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  ChangeEveryKindOfFile(game);
  const Tree changed = OwnedPicture(game);
  const Result text = game.Configtool({"restore", "--dry-run", folder});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("(dry run: nothing was changed)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("removed   MAIL/m4.dat\n"), std::string::npos) << text.out;
  const Result json = game.Configtool({"restore", "--dry-run", "--json", folder});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["dry_run"], true);
  EXPECT_EQ(document["folder"], folder);
  std::map<std::string, std::string> changes;
  for (const auto& file : document["files"]) changes[file["file"]] = file["change"];
  const std::map<std::string, std::string> expected = {
      {"player.dat", "replaced"},   {"node1.cfg", "replaced"}, {"node2.cfg", "new"},       {"DATA/umn.dat", "replaced"},
      {"DATA/dh.dat", "new"},       {"MAIL/m1.dat", "replaced"}, {"MAIL/m2.dat", "new"},   {"MAIL/m3.dat", "unchanged"},
      {"MAIL/m4.dat", "removed"}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(document["totals"]["new"], 3);
  EXPECT_EQ(OwnedPicture(game), changed);
  EXPECT_EQ(game.Read("cfgtool.log").find("restore"), std::string::npos) << "a dry run is no change to log";
}

struct BackupFault {
  const char* name;
  void (*change)(const std::string& folder);
  const char* said;
};

void PrintTo(const BackupFault& c, std::ostream* os) { *os << c.name; }

class RestoreRefusesTheBackup : public ::testing::TestWithParam<BackupFault> {};

TEST_P(RestoreRefusesTheBackup, WithTheGameUnchanged) {
  const BackupFault& c = GetParam();
  Game game(kPlayers);
  Populate(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  ChangeEveryKindOfFile(game);
  c.change(folder);
  const Tree changed = OwnedPicture(game);
  const Result run = game.Configtool({"restore", folder});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  EXPECT_EQ(OwnedPicture(game), changed);
  const Result json = game.Configtool({"restore", "--json", folder});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(nlohmann::json::parse(json.out)["error"]["status"], 1) << json.out;
}

void FlipAByte(const std::string& folder) {
  std::string bytes = game_test::ReadFile(folder + "/MAIL/m1.dat");
  bytes[0] ^= 1;
  game_test::WriteFile(folder + "/MAIL/m1.dat", bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RestoreRefusesTheBackup,
    ::testing::Values(
        BackupFault{"a changed byte", FlipAByte, "Changed since the backup: MAIL/m1.dat"},
        BackupFault{"a file missing", [](const std::string& f) { fs::remove(f + "/DATA/umn.dat"); },
                    "DATA/umn.dat: File not found"},
        BackupFault{"no SHA256SUMS", [](const std::string& f) { fs::remove(f + "/SHA256SUMS"); },
                    "SHA256SUMS: File not found"},
        BackupFault{"a path out of the game",
                    [](const std::string& f) {
                      game_test::WriteFile(f + "/SHA256SUMS", game_test::ReadFile(f + "/SHA256SUMS") +
                                                                  std::string(64, '0') + "  MAIL/../../x\n");
                    },
                    "\"..\" in the path"},
        BackupFault{"a link in the folder",
                    [](const std::string& f) {
                      fs::rename(f + "/MAIL/m1.dat", f + "/m1.dat");
                      test_support::MakeLink(f + "/m1.dat", f + "/MAIL/m1.dat", false);
                    },
                    "File is a link: MAIL/m1.dat"}));

struct HostileCase {
  const char* name;
  const char* path;
  const char* entry;  // what the game's account makes under the name
  const char* said;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class RestoreRefusesTheGame : public ::testing::TestWithParam<HostileCase> {};

TEST_P(RestoreRefusesTheGame, BeforeAnyChange) {
  const HostileCase& c = GetParam();
  Game game(kPlayers);
  Populate(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  ChangeEveryKindOfFile(game);
  Folder outside;
  const std::string target = outside.Path() + "/secret";
  game_test::WriteFile(target, "not the game's");
  fs::remove(game / c.path);
  const std::string entry = c.entry;
  if (entry == "link") test_support::MakeLink(target, game / c.path, test_support::CanGiveFilesAway());
  if (entry == "directory") fs::create_directory(game / c.path);
  if (entry == "fifo") {
    ASSERT_EQ(::mkfifo((game / c.path).c_str(), 0644), 0);
  }
  if (entry == "read-only") game.Write(c.path, "old", 0444);
  const Tree changed = OwnedPicture(game);
  const Result run = game.Configtool({"restore", folder});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("stopped"), std::string::npos) << run.err;
  EXPECT_EQ(OwnedPicture(game), changed);
  EXPECT_EQ(game_test::ReadFile(target), "not the game's");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RestoreRefusesTheGame,
    ::testing::Values(HostileCase{"player.dat a link", "player.dat", "link", "File is a link: player.dat"},
                      HostileCase{"a node file a link", "node1.cfg", "link", "File is a link: node1.cfg"},
                      HostileCase{"a new node file a link", "node2.cfg", "link", "File is a link: node2.cfg"},
                      HostileCase{"umn.dat a directory", "DATA/umn.dat", "directory", "Not a regular file: DATA/umn.dat"},
                      HostileCase{"mail a FIFO", "MAIL/m1.dat", "fifo", "Not a regular file: MAIL/m1.dat"},
                      HostileCase{"mail read-only", "MAIL/m1.dat", "read-only", "MAIL/m1.dat"},
                      HostileCase{"a temporary name a link", "MAIL/.m2.dat.restore", "link",
                                  "Not a regular file: MAIL/.m2.dat.restore"}));

TEST(Restore, ANodeHoldingAFileChangesNothing) {
  Game game(kPlayers);
  Populate(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  ChangeEveryKindOfFile(game);
  const Tree changed = OwnedPicture(game);
  const test_support::NodeHolding node(game / "MAIL", "m1.dat", platform::FileMode::kInput, platform::Sharing::kExclusive);
  const Result run = game.Configtool({"restore", folder});
  EXPECT_EQ(run.status, 75) << run.err;
  EXPECT_NE(run.err.find("MAIL/m1.dat: held by a game node; nothing was changed, try again later"), std::string::npos)
      << run.err;
  EXPECT_EQ(OwnedPicture(game), changed);
}

// What a restore killed after its first rename leaves: the marker naming
// its folder, some files restored, a temporary file beside its target.
TEST(Restore, KilledMidwayIsReportedByCheckAndCompletedByRunningItAgain) {
  Game game(kPlayers);
  Populate(game);
  const Tree before = OwnedPicture(game);
  Folder backups;
  const std::string folder = BackUp(game, backups);
  const std::string player_file = game.Read("player.dat");
  const std::vector<std::string> others = ChangeEveryKindOfFile(game);
  Tree expected = before;
  const Tree changed = OwnedPicture(game);
  for (const std::string& other : others) expected[other] = changed.at(other);
  game_test::WriteFile(game / "player.dat", player_file);
  game.Write("restore.tmp", folder + "\r\n");
  game.Write("MAIL/.m1.dat.restore", "half written");
  const Result check = game.Configtool({"check"});
  EXPECT_EQ(check.status, 3) << check.out;
  EXPECT_NE(check.out.find("restore.tmp: a restore from " + folder + " did not finish: run configtool restore " +
                           folder + " again to complete it"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("MAIL/.m1.dat.restore: left by an interrupted restore"), std::string::npos) << check.out;
  const Result run = game.Configtool({"restore", folder});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(OwnedPicture(game), expected);
  EXPECT_EQ(game.Configtool({"check"}).out.find("restore"), std::string::npos);
}

// The real binary killed (SIGKILL) between two of its renames, at a state
// chosen at random (the k-th mail file in place), never after a time: check
// reports what it left, and the same restore run again completes it.
TEST(Restore, KilledBetweenItsRenamesIsCompletedByRunningItAgain) {
  constexpr int kMailFiles = 150;
  Game game(kPlayers);
  Populate(game);
  for (int number = 4; number <= kMailFiles; ++number) game.WriteMail(static_cast<std::int16_t>(number));
  const Tree before = game.Picture();
  Folder backups;
  const std::string folder = BackUp(game, backups);
  const auto change = [&] {
    for (int number = 1; number <= kMailFiles; ++number)
      game_test::WriteFile(game / ("MAIL/m" + std::to_string(number) + ".dat"), "changed since the backup");
    game_test::WriteFile(game / "player.dat", game_test::Bytes({{1, 9}}));
  };
  const auto runs_logged = [&] {
    const std::string log = game.Exists("cfgtool.log") ? game.Read("cfgtool.log") : "";
    return std::count(log.begin(), log.end(), '\n');
  };
  std::mt19937 random(20261225);
  int killed_inside = 0;
  constexpr int kKillsInside = 4;
  for (int round = 0; round < 4 * kKillsInside && killed_inside < kKillsInside; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    change();
    const auto logged = runs_logged();
    const int k = std::uniform_int_distribution<int>(1, kMailFiles)(random);
    const std::string temp = "MAIL/.m" + std::to_string(k) + ".dat.restore";
    test_support::ChildProcess restore(CONFIGTOOL_BINARY, {"restore", folder}, game.Path(),
                                       test_support::ChildProcess::Output::kDiscarded);
    // Inside once the marker is there and the k-th file has left its
    // temporary name; a run that ended first has logged its line. (One
    // that does neither fails the test rather than hanging it.)
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!game.Exists("restore.tmp") && runs_logged() == logged)
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "no restore.tmp and no end";
    while (game.Exists(temp) && runs_logged() == logged)
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << temp << " never took its name";
    restore.Kill();
    const bool killed = restore.Wait() == test_support::ChildProcess::kKilled;
    if (killed && game.Exists("restore.tmp")) {
      ++killed_inside;
      const Result check = game.Configtool({"check"});
      EXPECT_EQ(check.status, 3) << check.out;
      EXPECT_NE(check.out.find("restore.tmp: a restore from " + folder + " did not finish"), std::string::npos)
          << check.out;
    }
    const Result again = game.Configtool({"restore", folder});
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(game.Picture(), before);
  }
  EXPECT_EQ(killed_inside, kKillsInside) << "the kills must land between the renames";
}

}  // namespace
}  // namespace cli_test
