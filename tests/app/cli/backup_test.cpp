// backup through the real binary on Linux: SHA256SUMS as GNU sha256sum
// checks it, a disk that fills (a small tmpfs) leaving nothing behind, and
// --keep removing only this game's oldest complete backups of the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/child_process.h"
#include "tests/support/hostile_files.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using test_support::ChildProcess;

constexpr const char* kSha256sum = "/usr/bin/sha256sum";

int Sha256sumCheck(const fs::path& folder) {
  return ChildProcess(kSha256sum, {"-c", "--quiet", "SHA256SUMS"}, folder.string(), ChildProcess::Output::kDiscarded)
      .Wait();
}

// The one folder under `backups`.
fs::path OnlyFolder(const Folder& backups) {
  const std::set<std::string> names = game_test::Entries(backups.Path());
  EXPECT_EQ(names.size(), 1u);
  return names.empty() ? fs::path() : fs::path(backups.Path()) / *names.begin();
}

TEST(BackupCheckSums, AreWhatSha256sumChecksAndCatchAChangedByte) {
  if (!fs::exists(kSha256sum)) GTEST_SKIP() << "no GNU sha256sum at " << kSha256sum;
  Folder game;
  ASSERT_EQ(ChildProcess(MAKE_SAMPLE_GAME, {game.Path()}).Wait(), 0);
  Folder backups;
  const Result run = Configtool({"-C", game.Path(), "backup", backups.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path folder = OnlyFolder(backups);
  // Every file of the folder has its line.
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(Lines(game_test::ReadFile(folder / "SHA256SUMS")).size(), files - 1);
  EXPECT_EQ(Sha256sumCheck(folder), 0);

  std::string umn = game_test::ReadFile(folder / "DATA/umn.dat");
  umn[1] ^= 1;
  game_test::WriteFile(folder / "DATA/umn.dat", umn);
  EXPECT_NE(Sha256sumCheck(folder), 0);
}

// A name sha256sum would read only in its escaped form is no file of the
// game's: it is passed over, and SHA256SUMS holds plain lines alone.
TEST(BackupCheckSums, PassOverNamesThatNeedEscaping) {
  Game game({{1, 0}});
  game.Write("MAIL/m1.dat", "mail");
  game.Write("MAIL/new\nline.dat", "n");
  game.Write("MAIL/back\\slash", "b");
  game.Write("DATA/tab\tname", "t");
  game.Write("DATA/del\x7fname", "d");
  Folder backups;
  const Result run = game.Configtool({"backup", backups.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* shown : {"DATA/tab\\x09name", "DATA/del\\x7fname", "MAIL/back\\slash", "MAIL/new\\x0aline.dat"})
    EXPECT_NE(run.out.find(std::string("Passed over (a name SHA256SUMS cannot hold): ") + shown + "\n"),
              std::string::npos)
        << shown << "\n" << run.out;
  const fs::path folder = OnlyFolder(backups);
  EXPECT_EQ(game_test::Entries(folder / "MAIL"), std::set<std::string>{"m1.dat"});
  EXPECT_TRUE(game_test::Entries(folder / "DATA").empty());
  const std::vector<std::string> lines = Lines(game_test::ReadFile(folder / "SHA256SUMS"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("  player.dat")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("  MAIL/m1.dat")) << lines[1];
  if (fs::exists(kSha256sum)) {
    EXPECT_EQ(Sha256sumCheck(folder), 0);
  }
}

// A tmpfs of `size` mounted on a fresh folder for the test, or the reason
// it could not be.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size) {
    mounted_ = ChildProcess("/bin/mount", {"-t", "tmpfs", "-o", "size=" + size + ",mode=0700", "tmpfs", Path()}, "",
                            ChildProcess::Output::kDiscarded)
                   .Wait() == 0;
  }
  ~SmallDisk() {
    if (mounted_) ChildProcess("/bin/umount", {Path()}, "", ChildProcess::Output::kDiscarded).Wait();
  }
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return folder_.Path(); }

 private:
  Folder folder_;
  bool mounted_ = false;
};

struct FullDiskCase {
  const char* name;
  std::vector<std::string> command;  // DIR stands for the tmpfs
  std::size_t player_records;
  std::size_t last_mail_bytes;  // MAIL/m9.dat, copied last
  bool fits;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// 64 KiB of room: the first file or the last one does not fit; the backup
// fails with "Disk full" and leaves DIR as it was, and the reset that was to
// follow it never starts.
TEST_P(FullDisk, LeavesNoFolderBehind) {
  const FullDiskCase& c = GetParam();
  SmallDisk disk("64k");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (it needs root)";
  std::vector<game_test::Player> players;
  for (std::size_t i = 1; i <= c.player_records; ++i) players.push_back({static_cast<std::int16_t>(i), 0});
  Game game(players);
  game.WriteMail(1);
  game.Write("MAIL/m9.dat", std::string(c.last_mail_bytes, 'm'));
  const Tree before = game.Picture();
  std::vector<std::string> command = c.command;
  for (std::string& word : command)
    if (word == "DIR") word = disk.Path();
  const Result run = game.Configtool(command);
  if (c.fits) {
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> made = game_test::Entries(disk.Path());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(fs::exists(fs::path(disk.Path()) / *made.begin() / "SHA256SUMS"));
    return;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Disk full"), std::string::npos) << run.err;
  EXPECT_TRUE(game_test::Entries(disk.Path()).empty());
  EXPECT_EQ(game.Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullDisk,
    ::testing::Values(FullDiskCase{"player.dat too large", {"backup", "DIR"}, 1000, 10, false},
                      FullDiskCase{"the last mail file too large", {"backup", "DIR"}, 2, 100000, false},
                      FullDiskCase{"before a reset", {"reset", "--yes", "--backup", "DIR"}, 1000, 10, false},
                      FullDiskCase{"room enough", {"backup", "DIR"}, 20, 1000, true}));

class Keep : public ::testing::Test {
 protected:
  Keep() : game({{1, 0}}) { prefix = fs::path(game.Path()).filename().string(); }

  // A backup of this game (or, with a name of its own, anything under it):
  // complete with a SHA256SUMS, or not.
  void Old(const std::string& name, bool complete = true) {
    const fs::path folder = fs::path(backups.Path()) / name;
    fs::create_directories(folder / "DATA");
    game_test::WriteFile(folder / "player.dat", "old records");
    if (complete) game_test::WriteFile(folder / "SHA256SUMS", "sums");
  }
  std::set<std::string> Left() const { return game_test::Entries(backups.Path()); }

  Game game;
  Folder backups;
  test_support::TemporaryDirectory outside{"outside"};
  std::string prefix;
};

TEST_F(Keep, RemovesOnlyTheOldestCompleteBackupsOfThisGame) {
  Old(prefix + "-2026-01-01-000000");
  Old(prefix + "-2026-01-02-000000");
  Old(prefix + "-2026-01-02-000000-2");
  Old(prefix + "-2026-01-03-000000");
  // A link left in an old backup leads out of it.
  outside.Write("precious", "kept");
  fs::create_directory_symlink(outside.Path(), fs::path(backups.Path()) / (prefix + "-2026-01-01-000000/DATA/out"));
  // None of these counts, nor is removed.
  Old(prefix + "-2025-01-01-000000", false);                 // incomplete
  Old(prefix + "-2026-01-04-000000", false);                 // incomplete, and newest
  Old("." + prefix + "-2025-01-01-000000.incomplete");       // being made
  Old("other-2025-01-01-000000");                            // another game's
  Old(prefix + "-2025-01-01-000000-02");                     // no name a backup has
  Old("elsewhere");
  fs::create_directory_symlink(fs::path(backups.Path()) / "elsewhere",
                               fs::path(backups.Path()) / (prefix + "-2025-01-02-000000"));  // a link
  game_test::WriteFile(fs::path(backups.Path()) / (prefix + "-2025-01-03-000000"), "a file");
  if (test_support::CanGiveFilesAway()) {
    Old(prefix + "-2025-01-04-000000");
    const std::string foreign = backups.Path() + "/" + prefix + "-2025-01-04-000000";
    ASSERT_EQ(::chown(foreign.c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
  }
  std::set<std::string> untouched = Left();
  for (const char* removed : {"-2026-01-01-000000", "-2026-01-02-000000", "-2026-01-02-000000-2"})
    untouched.erase(prefix + removed);

  const Result run = game.Configtool({"backup", backups.Path(), "--keep", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The oldest first, each on a line.
  const std::string removed = std::regex_replace(run.out, std::regex("^(Backup|Passed).*\n", std::regex::multiline), "");
  EXPECT_EQ(removed, "Removed old backup: " + AsShown(backups.Path() + "/" + prefix + "-2026-01-01-000000") +
                         "\nRemoved old backup: " + AsShown(backups.Path() + "/" + prefix + "-2026-01-02-000000") +
                         "\nRemoved old backup: " + AsShown(backups.Path() + "/" + prefix + "-2026-01-02-000000-2") +
                         "\n")
      << run.out;
  std::set<std::string> left = Left();
  std::erase_if(left, [&](const std::string& name) { return untouched.count(name) == 0; });
  EXPECT_EQ(left, untouched);
  EXPECT_EQ(Left().size(), untouched.size() + 1);  // and the new one
  EXPECT_EQ(outside.Read("precious"), "kept");
  EXPECT_EQ(game_test::ReadFile(fs::path(backups.Path()) / "elsewhere/player.dat"), "old records");
}

TEST_F(Keep, OneKeepsTheNewBackupAlone) {
  Old(prefix + "-2030-01-01-000000");  // newer by its name than the new one: the clock went back
  const Result run = game.Configtool({"backup", backups.Path(), "--keep", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::set<std::string> left = Left();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(fs::exists(fs::path(backups.Path()) / *left.begin() / "SHA256SUMS"));
  EXPECT_NE(*left.begin(), prefix + "-2030-01-01-000000");
}

}  // namespace
}  // namespace cli_test
