// Rename and change directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;

// The source is found whatever its case, since maint.tmp has to reach MAINT.TMP, while the target
// takes the spelling passed in. Comparing the whole listing also shows that nothing stays behind
// under the old name.
TEST_F(FilesFixture, RenameGivesTheNewNameItsCodeSpelling) {
  dir.Write("MAINT.TMP", "records");
  files.Rename("maint.tmp", "player.dat");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
  EXPECT_EQ(dir.Read("player.dat"), "records");
}

TEST_F(FilesFixture, RenameOfAMissingFileIsFileNotFound) {
  EXPECT_EQ(FatalMessage([&] { files.Rename("maint.tmp", "player.dat"); }), "File not found");
  EXPECT_EQ(files.LastDosError(), 2);
}

// The existing file is spelled PLAYER.DAT and the target player.dat, so the clash has to be found
// without regard to case even where the system would keep both names. Reading both files back
// shows that the refusal touched neither.
TEST_F(FilesFixture, RenameOntoAnExistingNameIsFileAlreadyExists) {
  dir.Write("maint.tmp", "new");
  dir.Write("PLAYER.DAT", "old");
  EXPECT_EQ(FatalMessage([&] { files.Rename("maint.tmp", "player.dat"); }), "File already exists");
  EXPECT_EQ(files.LastDosError(), 80);
  EXPECT_EQ(dir.Read("PLAYER.DAT"), "old");
  EXPECT_EQ(dir.Read("maint.tmp"), "new");
}

// A search for the new name that ignores case finds the source itself, and that match must not
// count as an existing file.
TEST_F(FilesFixture, RenameThatOnlyChangesTheCaseIsAllowed) {
  dir.Write("PLAYER.DAT", "records");
  files.Rename("PLAYER.DAT", "player.dat");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
}

TEST_F(FilesFixture, RenameIntoAMissingDirectoryIsPathNotFound) {
  dir.Write("a.dat", "");
  EXPECT_EQ(FatalMessage([&] { files.Rename("a.dat", "NONE\\a.dat"); }), "Path not found");
  EXPECT_TRUE(dir.Exists("a.dat"));
}

TEST_F(FilesFixture, ChangeDirectoryDownAndBackWithDotDot) {
  dir.MakeDirectory("Data");
  dir.MakeDirectory("mail");
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  files.ChangeDirectory("DATA");
  // The directory is reported in its spelling on disk, Data, not in the spelling passed in.
  EXPECT_EQ(files.CurrentDirectory(), dir / "Data");
  files.ChangeDirectory("..");
  EXPECT_EQ(files.CurrentDirectory(), dir.Path());
  files.ChangeDirectory("MAIL");
  files.ChangeDirectory("..\\DATA");
  EXPECT_EQ(files.CurrentDirectory(), dir / "Data");
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);  // the process's own directory is never changed
}

// Three ways to fail with the same error: a missing name, an ordinary file, and a path whose
// parent is missing. The current directory must stay where it was after each.
TEST_F(FilesFixture, ChangeDirectoryToWhatIsNoDirectoryIsPathNotFound) {
  dir.Write("player.dat", "");
  for (const char* name : {"MAIL", "player.dat", "MAIL\\SUB"}) {
    EXPECT_EQ(FatalMessage([&] { files.ChangeDirectory(name); }), "Path not found") << name;
    EXPECT_EQ(files.LastDosError(), 3) << name;
  }
  EXPECT_EQ(files.CurrentDirectory(), dir.Path());
}

TEST_F(FilesFixture, RelativeNamesFollowTheCurrentDirectory) {
  dir.MakeDirectory("MAIL");
  files.ChangeDirectory("mail");
  files.Open("m7.dat", 1, FileMode::kOutput, Sharing::kExclusive);
  files.Close(1);
  EXPECT_EQ(dir.Names("MAIL"), std::vector<std::string>{"m7.dat"});
}

}  // namespace
}  // namespace files_test

namespace files_test {
namespace {

// Started in a game directory that was deleted under the shell, the services
// must refuse to work rather than fall back on some other directory.
TEST(StartingDirectory, ADeletedWorkingDirectoryIsRefused) {
  // The process has to enter the directory before removing it, so that it is left with a working
  // directory that no longer has a name.
  TemporaryDirectory dir;
  dir.MakeDirectory("game");
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir((dir / "game").c_str()), 0);
  ASSERT_EQ(::rmdir((dir / "game").c_str()), 0);
  std::string message;
  try {
    platform::FileServices files;
  } catch (const platform::FatalError& error) {
    message = error.Message();
  }
  // The working directory belongs to the whole process, so it is restored before the result is
  // checked. If the constructor throws nothing, message is still empty and the check below fails.
  ASSERT_EQ(::chdir(previous.c_str()), 0);
  EXPECT_EQ(message, "Path not found");
}

}  // namespace
}  // namespace files_test
