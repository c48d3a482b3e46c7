// The errors a network file system adds, through PosixHost: a stale handle
// is walked past once and then reported, and a sharing violation of an SMB
// share (EBUSY from the open) is a file another machine holds.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/platform/host/posix/posix_files_fixture.h"

namespace posix_test {
namespace {

using platform::SystemCall;

// An input file's open: what meets the stale handles below.
void OpenInput(platform::FileServices& files) {
  files.Open("old.dat", 1, platform::FileMode::kInput, platform::Sharing::kOrdinary);
}

TEST_F(PosixFilesFixture, HandleThatStaysStaleIsStaleFileHandle) {
  dir.Write("old.dat", "line\r\n");
  calls.FailCall(1, ESTALE, SystemCall::kOpen, 2);  // the open, and the open after the walk again
  const int opens = calls.Calls(SystemCall::kOpen);
  EXPECT_EQ(files_test::FatalMessage([&] { OpenInput(files); }),
            "Stale file handle");
  EXPECT_EQ(calls.Calls(SystemCall::kOpen), opens + 2);
  EXPECT_FALSE(files.IsOpen(1));

  calls.ClearFailures();
  calls.FailEvery(SystemCall::kOpenEntry, ESTALE);  // every walk from the root
  const int walks = calls.Calls(SystemCall::kOpenEntry);
  EXPECT_EQ(files_test::FatalMessage([&] { OpenInput(files); }),
            "Stale file handle");
  // Walked again by the host and once more by the open: a few walks, not one without end.
  EXPECT_LE(calls.Calls(SystemCall::kOpenEntry), walks + 4);
}

TEST_F(PosixFilesFixture, StaleHandleMetOnceOpensTheFileAfterAWalkAgain) {
  dir.Write("old.dat", "line\r\n");
  calls.FailCall(1, ESTALE, SystemCall::kOpen);
  const int walks = calls.Calls(SystemCall::kOpenEntry);
  OpenInput(files);
  EXPECT_EQ(files.ReadLine(1), "line");
  EXPECT_GT(calls.Calls(SystemCall::kOpenEntry), walks + 1);  // from the root again
}

TEST_F(PosixFilesFixture, OpenRefusedWithEbusyIsHeld) {
  dir.Write("player.dat", "records");
  EXPECT_FALSE(files.IsHeld("player.dat"));
  calls.FailCall(1, EBUSY, SystemCall::kOpen);
  EXPECT_TRUE(files.IsHeld("player.dat"));
  calls.FailCall(1, EACCES, SystemCall::kOpen, 2);  // neither for writing nor for reading: cannot be tested
  EXPECT_FALSE(files.IsHeld("player.dat"));
}

}  // namespace
}  // namespace posix_test
