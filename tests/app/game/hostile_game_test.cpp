// The game's actions in a game directory that the game's account can write,
// tried as a hostile user of that account would: links to files and folders
// outside the game, dangling links, FIFOs and two spellings of one name
// (hard links, which Windows has too, are hard_linked_game_test.cpp's).
// Whatever the action, nothing outside the game is written, created, deleted
// or given away, and the run fails with a message that names what it
// refused. The sysop's own links keep working.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/files/file_services.h"
#include "tests/app/game/hostile_game.h"
#include "tests/support/hostile_files.h"

namespace {

using hostile_game::Action;
using hostile_game::ActionName;
using hostile_game::HostileGame;
using hostile_game::kPlayers;
using hostile_game::Outcome;
using test_support::StateOf;

struct LinkedFileCase {
  const char* name;  // the game file that is a link, from the game directory
  bool dangling;     // to a name outside that does not exist, else to the outside file
  bool foreign;      // made by the game's account, else by root
  Action action;
};

void PrintTo(const LinkedFileCase& c, std::ostream* os) {
  *os << c.name << (c.dangling ? " dangling" : "") << (c.foreign ? " (game's)" : " (root's)") << ", "
      << ActionName(c.action);
}

class LinkedDataFile : public HostileGame, public ::testing::WithParamInterface<LinkedFileCase> {};

// A data file that is a link is refused, whoever made it: the file it leads
// to keeps its bytes, permissions and owner, a dangling one creates nothing,
// and the link stays a link.
TEST_P(LinkedDataFile, IsRefusedAndTheFileOutsideStaysAsItWas) {
  const LinkedFileCase& c = GetParam();
  if (c.foreign && !test_support::CanGiveFilesAway()) GTEST_SKIP() << "a link of another user needs root (lchown)";
  const std::string target = outside / (c.dangling ? "created" : "passwd");
  Replace(c.name);
  test_support::MakeLink(target, (dir / c.name).string(), c.foreign);
  platform::FileServices files;
  EXPECT_EQ(Outcome(files, c.action), std::string("File is a link: ") + c.name);
  EXPECT_EQ(StateOf(outside / "passwd"), passwd);
  EXPECT_FALSE(StateOf(outside / "created").exists);
  EXPECT_EQ(test_support::LinkTarget((dir / c.name).string()), target);
  if (std::string(c.name) == "maint.tmp" || c.action == Action::kNodeSetup) {
    EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkedDataFile,
    ::testing::Values(LinkedFileCase{"maint.tmp", false, true, Action::kCronPass},
                      LinkedFileCase{"maint.tmp", true, true, Action::kCronPass},
                      LinkedFileCase{"maint.tmp", false, false, Action::kMenuPass},
                      LinkedFileCase{"player.dat", false, true, Action::kCronPass},
                      LinkedFileCase{"player.dat", true, true, Action::kCronPass},
                      LinkedFileCase{"player.dat", false, false, Action::kMenuPass},
                      LinkedFileCase{"player.dat", false, true, Action::kReset},
                      LinkedFileCase{"player.dat", true, true, Action::kReset},
                      LinkedFileCase{"node1.cfg", false, true, Action::kNodeSetup},
                      LinkedFileCase{"node1.cfg", true, true, Action::kNodeSetup},
                      LinkedFileCase{"DATA/umn.dat", false, true, Action::kReset},
                      LinkedFileCase{"DATA/dh.dat", true, true, Action::kReset},
                      LinkedFileCase{"MAIL/m2.dat", false, true, Action::kMenuPass}));

struct LinkedFolderCase {
  const char* folder;  // MAIL or DATA, moved outside and linked in its place
  bool foreign;
  Action action;
  const char* message;  // "(none)": the sysop's link, followed
  std::vector<std::string> left;  // in the folder outside afterwards
};

void PrintTo(const LinkedFolderCase& c, std::ostream* os) {
  *os << c.folder << (c.foreign ? " (game's)" : " (root's)") << ", " << ActionName(c.action);
}

class LinkedFolder : public HostileGame, public ::testing::WithParamInterface<LinkedFolderCase> {};

// A link of the game's account in place of MAIL or DATA is never followed, so
// the folder it leads to loses nothing; MAIL on another disk, linked by the
// sysop (root), is the game's MAIL.
TEST_P(LinkedFolder, OnlyTheSysopsLinkIsFollowed) {
  const LinkedFolderCase& c = GetParam();
  if (c.foreign && !test_support::CanGiveFilesAway()) GTEST_SKIP() << "a link of another user needs root (lchown)";
  const std::string folder = outside / "folder";
  game_test::fs::rename(dir / c.folder, folder);
  test_support::MakeLink(folder, (dir / c.folder).string(), c.foreign);
  platform::FileServices files;
  EXPECT_EQ(Outcome(files, c.action), c.message);
  std::vector<std::string> left;
  for (const std::string& name : game_test::Entries(folder)) left.push_back(name);
  EXPECT_EQ(left, c.left);
  EXPECT_EQ(test_support::LinkTarget((dir / c.folder).string()), folder);
  if (std::string(c.message) != "(none)" && c.action == Action::kMenuPass) {
    EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkedFolder,
    ::testing::Values(
        LinkedFolderCase{"MAIL", true, Action::kReset, "Link not trusted: MAIL", {"m1.dat", "m2.dat", "m3.dat"}},
        LinkedFolderCase{"MAIL", true, Action::kMenuPass, "Link not trusted: MAIL", {"m1.dat", "m2.dat", "m3.dat"}},
        LinkedFolderCase{"DATA", true, Action::kReset, "Link not trusted: DATA", {"dh.dat", "umn.dat"}},
        LinkedFolderCase{"MAIL", false, Action::kReset, "(none)", {}},
        LinkedFolderCase{"MAIL", false, Action::kMenuPass, "(none)", {"m1.dat", "m3.dat"}},
        LinkedFolderCase{"DATA", false, Action::kReset, "(none)", {"umn.dat"}}));

// The game directory itself, reached through a link of the game's account:
// the pass refuses it, naming the link; through root's link it runs.
TEST_F(HostileGame, GameDirectoryReachedThroughALinkOfTheGamesAccount) {
  if (!test_support::CanGiveFilesAway()) GTEST_SKIP() << "a link of another user needs root (lchown)";
  test_support::MakeLink(dir.Root().string(), outside / "game", true);
  test_support::MakeLink(dir.Root().string(), outside / "sysops", false);
  {
    platform::FileServices files(platform::host::RealHost(), outside / "game");
    EXPECT_EQ(Outcome(files, Action::kCronPass), "Link not trusted: " + outside / "game");
  }
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
  platform::FileServices files(platform::host::RealHost(), outside / "sysops");
  EXPECT_EQ(Outcome(files, Action::kCronPass), "(none)");
  EXPECT_NE(game_test::ReadFile(dir / "player.dat"), game_test::Bytes(kPlayers));
}

struct FifoCase {
  const char* name;
  mode_t mode;
  Action action;
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name << ", " << ActionName(c.action); }

class FifoInTheGame : public HostileGame, public ::testing::WithParamInterface<FifoCase> {};

// A FIFO under a data file's name fails the action at once (no writer would
// ever come), naming it.
TEST_P(FifoInTheGame, FailsTheActionAtOnce) {
  const FifoCase& c = GetParam();
  Replace(c.name);
  const std::string fifo = (dir / c.name).string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), c.mode), 0);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  test_support::FifoRescue rescue(fifo);
  platform::FileServices files;
  const std::string message = Outcome(files, c.action);
  EXPECT_FALSE(rescue.Finish()) << "the action waited on the FIFO";
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(message, std::string("Not a regular file: ") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, FifoInTheGame,
                         ::testing::Values(FifoCase{"player.dat", 0444, Action::kCronPass},
                                           FifoCase{"player.dat", 0644, Action::kMenuPass},
                                           FifoCase{"maint.tmp", 0644, Action::kCronPass},
                                           FifoCase{"node1.cfg", 0444, Action::kNodeSetup},
                                           FifoCase{"DATA/umn.dat", 0644, Action::kReset},
                                           FifoCase{"MAIL/m2.dat", 0644, Action::kMenuPass}));

// The reset deletes the ordinary files in MAIL: a link or a FIFO there is
// no mail; it stays, and what it leads to is never looked at.
TEST_F(HostileGame, ResetPassesOverLinksAndFifosInMail) {
  test_support::MakeLink(outside / "passwd", (dir / "MAIL" / "m9.dat").string(), false);
  ASSERT_EQ(::mkfifo((dir / "MAIL" / "m8.dat").c_str(), 0644), 0);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  test_support::FifoRescue rescue((dir / "MAIL" / "m8.dat").string());
  platform::FileServices files;
  EXPECT_EQ(Outcome(files, Action::kReset), "(none)");
  EXPECT_FALSE(rescue.Finish());
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(dir.Mail(), (std::set<std::string>{"m8.dat", "m9.dat"}));
  EXPECT_EQ(StateOf(outside / "passwd"), passwd);
}

// Two files that differ only in case are one name to the game: every action
// that meets them stops and names both, and both stay as they were.
TEST_F(HostileGame, TwoSpellingsOfAGameFileStopTheActionNamingBoth) {
  dir.WritePlayers({{9, 0}}, "PLAYER.DAT");
  dir.WriteMail(2, "M2.DAT");
  game_test::WriteFile(dir / "NODE1.CFG", "other\r\n");
  const std::string players = game_test::ReadFile(dir / "player.dat");
  const std::string other_players = game_test::ReadFile(dir / "PLAYER.DAT");
  for (const Action action : {Action::kCronPass, Action::kMenuPass, Action::kReset}) {
    platform::FileServices files;
    EXPECT_EQ(Outcome(files, action), "Names differ only in case: PLAYER.DAT, player.dat") << ActionName(action);
  }
  platform::FileServices files;
  EXPECT_EQ(Outcome(files, Action::kNodeSetup), "Names differ only in case: NODE1.CFG, node1.cfg");
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), players);
  EXPECT_EQ(game_test::ReadFile(dir / "PLAYER.DAT"), other_players);
  game_test::fs::remove(dir / "PLAYER.DAT");
  EXPECT_EQ(Outcome(files, Action::kMenuPass), "Names differ only in case: MAIL/M2.DAT, MAIL/m2.dat");
  EXPECT_EQ(dir.Mail(), (std::set<std::string>{"M2.DAT", "m1.dat", "m2.dat", "m3.dat"}));
}

}  // namespace
