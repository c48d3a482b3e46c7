// The files a command creates in the game directory, run as root in a game
// that the game's account owns, under a umask that would shut everyone else
// out: each new file belongs to its directory's owner and group, who can
// read and write it, and others get what the directory gives them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/hostile_files.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

struct NewFileCase {
  std::vector<std::string> arguments;
  const char* created;  // relative to the game
  unsigned directory_mode;
};

void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.created << " in a " << std::oct << c.directory_mode; }

class NewFile : public ::testing::TestWithParam<NewFileCase> {};

TEST_P(NewFile, BelongsToItsDirectoryWhateverTheUmask) {
  const NewFileCase& c = GetParam();
  if (!test_support::CanGiveFilesAway()) GTEST_SKIP() << "giving the game to another account needs root";
  Game game({}, /*with_player_file=*/false);
  game.Write("MAIL/m1.dat", "mail");
  for (const std::string& directory : {game.Path(), game / "DATA", game / "MAIL"}) {
    ASSERT_EQ(::chown(directory.c_str(), test_support::kOtherUser, test_support::kOtherUser + 1), 0);
    ASSERT_EQ(::chmod(directory.c_str(), c.directory_mode), 0);
  }
  const mode_t umask_before = ::umask(077);
  const Result run = game.Configtool(c.arguments);
  ::umask(umask_before);
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat created {};
  ASSERT_EQ(::stat((game / c.created).c_str(), &created), 0) << c.created;
  EXPECT_EQ(created.st_uid, test_support::kOtherUser);
  EXPECT_EQ(created.st_gid, test_support::kOtherUser + 1);
  EXPECT_EQ(created.st_mode & 07777, 0660u | (c.directory_mode & 06)) << std::oct << created.st_mode;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewFile,
    ::testing::Values(NewFileCase{{"reset", "--yes"}, "DATA/umn.dat", 0775},
                      NewFileCase{{"maintain"}, "player.dat", 0770},
                      NewFileCase{{"/M"}, "player.dat", 0777},
                      NewFileCase{{"node", "1", "--drop-file", "C:\\DOOR.SYS", "--bbs-name", "Pit", "--sysop-first",
                                   "Ann", "--sysop-last", "Lee"},
                                  "node1.cfg", 0755}));

// A file that is replaced keeps its own owner and mode, not the directory's.
TEST(ReplacedFile, KeepsItsOwnOwnerAndMode) {
  if (!test_support::CanGiveFilesAway()) GTEST_SKIP() << "giving the game to another account needs root";
  Game game({{1, 0}});
  game.Write("DATA/umn.dat", " 7 \r\n", 0640);
  ASSERT_EQ(::chown((game / "DATA").c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
  ASSERT_EQ(::chown((game / "DATA/umn.dat").c_str(), 1, 2), 0);
  const Result run = game.Configtool({"reset", "--yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat replaced {};
  ASSERT_EQ(::stat((game / "DATA/umn.dat").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_uid, 1u);
  EXPECT_EQ(replaced.st_gid, 2u);
  EXPECT_EQ(replaced.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace cli_test
