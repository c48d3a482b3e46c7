// The file services in a directory that others can write: a link, a FIFO, a
// socket or a hard link put under a data file's name, and links on the way to
// a directory. Nothing outside the directory is ever written, created or
// replaced through them, and the refusal names what was refused.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <csignal>

#include "platform/testing/fault_injecting_host.h"
#include "tests/support/files_fixture.h"
#include "tests/support/hostile_files.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;
using test_support::FileState;
using test_support::StateOf;

enum class Operation { kInput, kOutput, kRecord, kDelete, kRename };

void Perform(platform::FileServices& files, Operation operation, const std::string& name) {
  switch (operation) {
    case Operation::kInput: files.Open(name, 1, FileMode::kInput, Sharing::kExclusive); break;
    case Operation::kOutput:
      files.Open(name, 1, FileMode::kOutput, Sharing::kExclusive);
      files.WriteLine(1, "new text");
      files.Close(1);
      break;
    case Operation::kRecord: {
      files.Open(name, 1, FileMode::kRecord, Sharing::kExclusive, 4);
      const std::uint8_t record[4] = {1, 2, 3, 4};
      files.Truncate(1);
      files.PutRecord(1, 1, record);
      files.Close(1);
      break;
    }
    case Operation::kDelete: files.Kill(name); break;
    case Operation::kRename: files.Rename(name, "other.dat"); break;
  }
}

// A folder outside the game with a file that only root may read.
class Hostile : public FilesFixture {
 protected:
  void SetUp() override {
    outside.Write("secret", "root:x:0:0:root:/root:/bin/bash\n", 0600);
    secret_before = StateOf(outside / "secret");
  }
  TemporaryDirectory outside;
  FileState secret_before;
};

struct LinkCase {
  const char* label;
  Operation operation;
  bool dangling;  // the link leads to a name that does not exist
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }

class DataFileIsALink : public Hostile, public ::testing::WithParamInterface<LinkCase> {};

// Whoever made it: a data file is never read or written through a link, and
// the link is never replaced by a plain file.
TEST_P(DataFileIsALink, IsRefusedAndNeitherFollowedNorReplaced) {
  const LinkCase& c = GetParam();
  const std::string target = c.dangling ? outside / "created" : outside / "secret";
  test_support::MakeLink(target, dir / "x.dat", false);
  EXPECT_EQ(FatalMessage([&] { Perform(files, c.operation, "X.DAT"); }), "File is a link: x.dat");
  EXPECT_EQ(files.LastDosError(), 5);
  files.CloseAll();
  EXPECT_EQ(StateOf(outside / "secret"), secret_before);
  EXPECT_FALSE(StateOf(outside / "created").exists);
  EXPECT_EQ(test_support::LinkTarget(dir / "x.dat"), target);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"x.dat"});
}

INSTANTIATE_TEST_SUITE_P(Table, DataFileIsALink,
                         ::testing::Values(LinkCase{"input", Operation::kInput, false},
                                           LinkCase{"output over a link", Operation::kOutput, false},
                                           LinkCase{"output over a dangling link", Operation::kOutput, true},
                                           LinkCase{"record", Operation::kRecord, false},
                                           LinkCase{"record created through a dangling link", Operation::kRecord, true},
                                           LinkCase{"delete", Operation::kDelete, false},
                                           LinkCase{"rename", Operation::kRename, true}));

// A pattern delete means ordinary files: it passes over a link as over a
// directory, and never looks at what the link leads to.
TEST_F(Hostile, PatternDeletePassesOverLinks) {
  dir.Write("m1.dat", "mail");
  test_support::MakeLink(outside / "secret", dir / "m2.dat", false);
  files.Kill("*.*");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"m2.dat"});
  EXPECT_EQ(StateOf(outside / "secret"), secret_before);
}

struct SpecialCase {
  const char* label;
  bool fifo;     // else a socket
  mode_t mode;
  Operation operation;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.label; }

class DataFileIsNoRegularFile : public FilesFixture, public ::testing::WithParamInterface<SpecialCase> {};

// Refused before any open that could wait: no writer ever comes to a FIFO
// that a hostile user leaves under player.dat.
TEST_P(DataFileIsNoRegularFile, IsRefusedAtOnce) {
  const SpecialCase& c = GetParam();
  const std::string path = dir / "player.dat";
  int listener = -1;
  if (c.fifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), c.mode), 0);
  } else {
    listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  const auto previous = std::signal(SIGPIPE, SIG_IGN);  // a regression that writes must fail, not end the tests
  test_support::FifoRescue rescue(path);
  const std::string message = FatalMessage([&] { Perform(files, c.operation, "player.dat"); });
  EXPECT_FALSE(rescue.Finish()) << "the open waited on the FIFO";
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(message, "Not a regular file: player.dat");
  files.CloseAll();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
  if (listener >= 0) ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFileIsNoRegularFile,
    ::testing::Values(SpecialCase{"read-only FIFO as record file", true, 0444, Operation::kRecord},
                      SpecialCase{"FIFO as record file", true, 0644, Operation::kRecord},
                      SpecialCase{"FIFO as input", true, 0644, Operation::kInput},
                      SpecialCase{"read-only FIFO as input", true, 0444, Operation::kInput},
                      SpecialCase{"FIFO replaced by output", true, 0644, Operation::kOutput},
                      SpecialCase{"socket as record file", false, 0, Operation::kRecord},
                      SpecialCase{"socket as input", false, 0, Operation::kInput}));

// A file known under a second name, which may lie outside the game, is never
// written in place; a whole file written anew replaces only the name.
TEST_F(Hostile, HardLinkedFileIsNeverWrittenInPlace) {
  ASSERT_EQ(::link((outside / "secret").c_str(), (dir / "player.dat").c_str()), 0);
  EXPECT_EQ(FatalMessage([&] { Perform(files, Operation::kRecord, "player.dat"); }),
            "File has other hard links: player.dat");
  files.CloseAll();
  ASSERT_EQ(::unlink((dir / "player.dat").c_str()), 0);
  EXPECT_EQ(StateOf(outside / "secret"), secret_before);

  ASSERT_EQ(::link((outside / "secret").c_str(), (dir / "node1.cfg").c_str()), 0);
  Perform(files, Operation::kOutput, "node1.cfg");
  EXPECT_EQ(dir.Read("node1.cfg"), "new text\r\n");
  EXPECT_EQ(StateOf(outside / "secret"), secret_before);
}

struct FolderCase {
  const char* label;
  bool foreign;
  const char* message;  // "(none)": the link is followed
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

class FolderIsALink : public Hostile, public ::testing::WithParamInterface<FolderCase> {
 protected:
  void SetUp() override {
    Hostile::SetUp();
    if (GetParam().foreign && !test_support::CanGiveFilesAway()) GTEST_SKIP() << "a link of another user needs root";
    outside.MakeDirectory("mail");
    outside.Write("mail/m1.dat", "mail one");
    test_support::MakeLink(outside / "mail", dir / "MAIL", GetParam().foreign);
  }
};

// MAIL on another disk is a link the sysop makes (root's, or the user's who
// runs ConfigTool): it is followed. One that the game's account made is not,
// for any operation, and nothing in the folder it leads to changes.
TEST_P(FolderIsALink, IsFollowedOnlyWhereRootOrTheUserMadeIt) {
  const FolderCase& c = GetParam();
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"output", [&] { Perform(files, Operation::kOutput, "MAIL\\m2.dat"); }},
      {"record", [&] { Perform(files, Operation::kRecord, "MAIL\\m3.dat"); }},
      {"input", [&] { files.Open("mail\\m1.dat", 2, FileMode::kInput, Sharing::kOrdinary); }},
      {"delete", [&] { files.Kill("MAIL\\M3.DAT"); }},
      {"change directory", [&] { files.ChangeDirectory("mail"); }},
  };
  for (const auto& [label, operation] : operations) {
    EXPECT_EQ(FatalMessage(operation), c.message) << label;
    files.CloseAll();
  }
  if (std::string(c.message) == "(none)") {
    EXPECT_EQ(outside.Names("mail"), (std::vector<std::string>{"m1.dat", "m2.dat"}));
  } else {
    EXPECT_EQ(outside.Names("mail"), std::vector<std::string>{"m1.dat"});
  }
  EXPECT_EQ(outside.Read("mail/m1.dat"), "mail one");
}

INSTANTIATE_TEST_SUITE_P(Table, FolderIsALink,
                         ::testing::Values(FolderCase{"the game's account's link", true, "Link not trusted: MAIL"},
                                           FolderCase{"the sysop's own link", false, "(none)"}));

// The game directory itself reached through a link of another user, a link
// that a trusted one leads through, and a trusted link that someone linked in
// under a second name: refused, each named.
TEST_F(Hostile, LinksOnTheWayToTheGameAreCheckedAllTheWay) {
  if (!test_support::CanGiveFilesAway()) GTEST_SKIP() << "a link of another user needs root";
  outside.MakeDirectory("real/MAIL");
  outside.Write("real/player.dat", "records");
  test_support::MakeLink(outside / "real", outside / "game", true);
  {
    platform::FileServices through_link(host, outside / "game");
    EXPECT_EQ(FatalMessage([&] { Perform(through_link, Operation::kRecord, "player.dat"); }),
              "Link not trusted: " + (outside / "game"));
  }
  test_support::MakeLink(outside / "game/MAIL", dir / "MAIL", false);  // the sysop's, through theirs
  EXPECT_EQ(FatalMessage([&] { files.ChangeDirectory("MAIL"); }), "Link not trusted: " + (outside / "game"));
  test_support::MakeLink(outside / "real", outside / "sysops", false);
  ASSERT_EQ(::linkat(AT_FDCWD, (outside / "sysops").c_str(), AT_FDCWD, (dir / "DATA").c_str(), 0), 0);
  EXPECT_EQ(FatalMessage([&] { files.ChangeDirectory("DATA"); }), "Link not trusted: DATA");
  EXPECT_EQ(outside.Read("real/player.dat"), "records");
  EXPECT_EQ(outside.Names("real"), (std::vector<std::string>{"MAIL", "player.dat"}));
}

}  // namespace
}  // namespace files_test
