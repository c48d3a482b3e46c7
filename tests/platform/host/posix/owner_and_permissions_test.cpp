// A file put in place of another (an output file, or a record file by
// ReplaceFile) keeps the old one's owner, where the system lets the owner be
// given away, and its permissions, so that the game's nodes go on using it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "tests/platform/host/posix/posix_files_fixture.h"

namespace posix_test {
namespace {

using files_test::NodesFile;
using platform::FileMode;
using platform::Sharing;

// The game's nodes may run as another user than the maintenance from cron:
// the new player file must stay theirs to write.
TEST_F(PosixFilesFixture, ReplacedRecordFileKeepsOwnerAndPermissions) {
  dir.Write("player.dat", "old records");
  const NodesFile nodes(dir / "player.dat", 0660);
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.Open("maint.tmp", 2, FileMode::kRecord, Sharing::kExclusive, 123);
  files.PutRecord(2, 1, std::vector<std::uint8_t>(123, 1));
  files.ReplaceFile(2, 1);
  nodes.ExpectKept();
}

TEST_F(PosixFilesFixture, ReplacedOutputFileKeepsOwnerAndPermissions) {
  dir.Write("umn.dat", " 7 \r\n");
  const NodesFile nodes(dir / "umn.dat", 0640);
  files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(1, 1);
  files.Close(1);
  EXPECT_EQ(dir.Read("umn.dat"), " 1 \r\n");
  nodes.ExpectKept();
}

// A share that answers fchown and fchmod with 0 and keeps neither: the new
// file would not be the nodes' to use, so it never takes the name.
TEST_F(PosixFilesFixture, FileSystemThatKeepsNoOwnerIsRefusedBeforeTheReplace) {
  struct Case {
    const char* what;
    std::function<void()> replace;
    const char* name;
    const char* old_bytes;
  };
  const Case cases[] = {
      {"record file", [&] {
         files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
         files.OpenNewRecordFile("maint.tmp", 2, Sharing::kExclusive, 123);
         files.PutRecord(2, 1, std::vector<std::uint8_t>(123, 1));
         files.ReplaceFile(2, 1);
       }, "player.dat", "old records"},
      {"output file", [&] {
         files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
         files.WriteIntegerLine(1, 1);
         files.Close(1);
       }, "umn.dat", " 7 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(c.name, c.old_bytes, 0660);  // new files come out 0600 or wider (the umask), never 0660 here
    const mode_t old_umask = ::umask(0177);
    calls.IgnoreOwnerAndModeChanges();
    const std::string message = files_test::FatalMessage(c.replace);
    ::umask(old_umask);
    calls.IgnoreOwnerAndModeChanges(false);
    if (files.IsOpen(2)) files.Discard(2);  // as the pass does after a failure
    files.CloseAll();
    EXPECT_TRUE(message.starts_with(std::string("Owner not kept: the new ") + c.name + " would be ")) << message;
    EXPECT_NE(message.find(" 0600, not "), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(" 0660; run ConfigTool as the file's owner, or on the machine that holds the disk"))
        << message;
    EXPECT_EQ(dir.Read(c.name), c.old_bytes);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name});  // nothing left beside it
    std::filesystem::remove(dir / c.name);
  }
}

TEST_F(PosixFilesFixture, OwnerThatTheSystemRefusesToGiveIsNoRefusal) {
  dir.Write("umn.dat", " 7 \r\n", 0640);
  calls.FailCall(1, EPERM, platform::SystemCall::kChangeOwner, 2);  // neither owner nor group may be given
  files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(1, 1);
  files.Close(1);
  EXPECT_EQ(dir.Read("umn.dat"), " 1 \r\n");
}

}  // namespace
}  // namespace posix_test
