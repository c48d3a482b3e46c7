// What an account that can write the folder a backup is made in, or a
// backup itself, can put in the way of making and removing folders by their
// handles: folders of its own or links swapped in under a name, links left
// inside. Nothing outside the folder given is ever filled or removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/folder_removal.h"
#include "platform/files/new_folder.h"
#include "tests/support/files_fixture.h"
#include "tests/support/hostile_files.h"

namespace files_test {
namespace {

namespace fs = std::filesystem;
using platform::HostCall;
using platform::NewFile;
using platform::NewFolder;

class HostileFolders : public FilesFixture {
 protected:
  platform::HeldDirectory parent = files.HoldNamedDirectory(dir.Path());
  TemporaryDirectory outside{"outside"};

  void GiveAway(const std::string& relative) {
    ASSERT_EQ(::lchown((dir / relative).c_str(), test_support::kOtherUser, test_support::kOtherUser), 0);
  }
};

struct SwapCase {
  const char* name;
  bool foreign;  // an empty folder of the other account; else a link to an empty folder outside
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedIn : public HostileFolders, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedIn, BeforeTheHoldIsRefusedAndReceivesNothing) {
  if (GetParam().foreign && !test_support::CanGiveFilesAway()) GTEST_SKIP() << "a folder of another user needs root";
  host.AfterCall(HostCall::kMakeDirectory, 1, [&] {
    fs::rename(dir / ".new", dir / "moved");
    if (GetParam().foreign) {
      dir.MakeDirectory(".new");
      GiveAway(".new");
    } else {
      fs::create_directory_symlink(outside.Path(), dir / ".new");
    }
  });
  EXPECT_EQ(FatalMessage([&] {
              NewFolder folder(host, parent.Handle(), ".new", 0700);
              NewFile(host, folder.Handle(), "player.dat").Finish();
            }),
            platform::kFolderReplaced);
  EXPECT_TRUE(outside.Names().empty());
  if (GetParam().foreign) {
    EXPECT_TRUE(dir.Names(".new").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SwappedIn,
                         ::testing::Values(SwapCase{"a folder of another account", true},
                                           SwapCase{"a link to a folder of the user's", false}));

// After the folder is held and filled, the name is changed to lead to
// another folder: the files stay in the folder made, and the rename, which
// looks at the name first, gives the other folder no backup's name.
TEST_F(HostileFolders, AFolderSwappedInBeforeTheRenameKeepsItsName) {
  NewFolder folder(host, parent.Handle(), ".new", 0700);
  NewFile(host, folder.Handle(), "player.dat").Finish();
  host.AfterCall(HostCall::kFlushDirectory, 1, [&] {
    fs::rename(dir / ".new", dir / "moved");
    dir.MakeDirectory(".new");
  });
  EXPECT_EQ(FatalMessage([&] { folder.Rename("final"); }), platform::kFolderReplaced);
  EXPECT_FALSE(dir.Exists("final"));
  EXPECT_TRUE(dir.Names(".new").empty());
  EXPECT_EQ(dir.Names("moved"), std::vector<std::string>{"player.dat"});
}

// Links inside the folder, to a folder and to a file outside, are removed
// as links; what they lead to stays.
TEST_F(HostileFolders, RemovalNeverFollowsALink) {
  outside.MakeDirectory("keep");
  outside.Write("keep/file", "outside");
  outside.Write("file", "outside");
  dir.MakeDirectory("old/DATA");
  dir.Write("old/DATA/umn.dat", " 1 \r\n");
  fs::create_directory_symlink(outside / "keep", dir / "old/DATA/to-folder");
  fs::create_symlink(outside / "file", dir / "old/to-file");
  platform::RemoveFolder(host, parent.Handle(), "old");
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_EQ(outside.Read("keep/file"), "outside");
  EXPECT_EQ(outside.Read("file"), "outside");
}

struct CandidateCase {
  const char* name;
  const char* layout;  // what is under "old"
  bool removed;
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class Candidate : public HostileFolders, public ::testing::WithParamInterface<CandidateCase> {};

// Only a real folder of the user's that holds the marker file is removed.
TEST_P(Candidate, IsRemovedOnlyWhereItIsTheUsersAndMarked) {
  const std::string layout = GetParam().layout;
  if (layout == "foreign" && !test_support::CanGiveFilesAway()) GTEST_SKIP() << "a folder of another user needs root";
  outside.Write("SHA256SUMS", "theirs");
  if (layout == "link") {
    fs::create_directory_symlink(outside.Path(), dir / "old");
  } else {
    dir.MakeDirectory("old");
    dir.Write("old/player.dat", "records");
    if (layout == "marker is a folder") dir.MakeDirectory("old/SHA256SUMS");
    if (layout != "unmarked" && layout != "marker is a folder") dir.Write("old/SHA256SUMS", "sums");
    if (layout == "foreign") GiveAway("old");
  }
  EXPECT_EQ(platform::RemoveOwnFolderHolding(host, parent.Handle(), "old", "SHA256SUMS"), GetParam().removed);
  EXPECT_EQ(dir.Exists("old"), !GetParam().removed);
  EXPECT_EQ(outside.Read("SHA256SUMS"), "theirs");
  if (!GetParam().removed && layout != "link") {
    EXPECT_EQ(dir.Read("old/player.dat"), "records");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Candidate,
                         ::testing::Values(CandidateCase{"a complete folder of the user's", "marked", true},
                                           CandidateCase{"no marker", "unmarked", false},
                                           CandidateCase{"the marker a folder", "marker is a folder", false},
                                           CandidateCase{"another account's folder", "foreign", false},
                                           CandidateCase{"a link to a marked folder", "link", false}));

}  // namespace
}  // namespace files_test
