// A file put in place of another (an output file, or a record file by
// ReplaceFile) keeps the old one's owner, where the system lets the owner be
// given away, and its permissions, so that the game's nodes go on using it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace posix_test
