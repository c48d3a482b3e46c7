// A folder made and filled through the handle that holds it: a folder put
// under its name by someone else receives nothing, a failed one is removed
// with all it holds, and a complete one takes its final name only where
// that is free.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/new_folder.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

namespace fs = std::filesystem;
using platform::HostCall;
using platform::NewFile;
using platform::NewFolder;

class NewFolders : public FilesFixture {
 protected:
  platform::HeldDirectory parent = files.HoldNamedDirectory(dir.Path());

  void WriteFile(NewFolder& folder, const std::string& name, const std::string& text) {
    NewFile file(host, folder.Handle(), name);
    file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    file.Finish();
  }
};

// Another account renames the new folder away and puts one of its own,
// already holding a file, in its place, before the folder is held.
TEST_F(NewFolders, AFolderSwappedInBeforeTheHoldIsRefusedAndReceivesNothing) {
  host.AfterCall(HostCall::kMakeDirectory, 1, [&] {
    fs::rename(dir / ".new", dir / "moved");
    dir.MakeDirectory(".new");
    dir.Write(".new/theirs", "planted");
  });
  EXPECT_EQ(FatalMessage([&] {
              NewFolder folder(host, parent.Handle(), ".new", 0700);
              WriteFile(folder, "player.dat", "secret");
            }),
            platform::kFolderReplaced);
  EXPECT_EQ(dir.Names(".new"), std::vector<std::string>{"theirs"});
  EXPECT_TRUE(dir.Names("moved").empty());
}

TEST_F(NewFolders, RemoveTakesAwayEverythingMadeInIt) {
  {
    NewFolder folder(host, parent.Handle(), ".new", 0700);
    WriteFile(folder, "player.dat", "records");
    NewFolder data = folder.MakeFolder("DATA", 0700);
    WriteFile(data, "umn.dat", " 1 \r\n");
    data.Finish();
    EXPECT_TRUE(folder.Remove());
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(NewFolders, RenameNeverReplacesAFolderThatHasTheName) {
  dir.MakeDirectory("taken");
  dir.Write("taken/old", "kept");
  NewFolder folder(host, parent.Handle(), ".new", 0700);
  WriteFile(folder, "player.dat", "records");
  EXPECT_EQ(FatalMessage([&] { folder.Rename("taken"); }), "File already exists");
  EXPECT_EQ(dir.Read("taken/old"), "kept");
  EXPECT_EQ(dir.Read(".new/player.dat"), "records");
  folder.Rename("free");
  EXPECT_EQ(dir.Read("free/player.dat"), "records");
  EXPECT_FALSE(dir.Exists(".new"));
}

TEST_F(NewFolders, AFileIsNeverMadeOverOneThatExists) {
  NewFolder folder(host, parent.Handle(), ".new", 0700);
  WriteFile(folder, "player.dat", "first");
  EXPECT_EQ(FatalMessage([&] { NewFile again(host, folder.Handle(), "player.dat"); }), "File already exists");
  EXPECT_EQ(dir.Read(".new/player.dat"), "first");
}

}  // namespace
}  // namespace files_test
