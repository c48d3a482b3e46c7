// How failed system calls read to the program: the fatal message and the DOS
// extended error through the fault seam under each kind of file operation.
// (The mapping itself: tests/platform/host/errno_map_test.cpp.)
#include "platform/files/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Missing;
using platform::Sharing;
using platform::SystemCall;

TEST(DosErrorMessages, MediaErrorsReadAsDiskMediaError) {
  for (int dos_error : {platform::dos_error::kDataError, platform::dos_error::kUnknownMedia})
    EXPECT_STREQ(platform::MessageForDosError(dos_error), "Disk-media error") << dos_error;
}

// An operation that meets the planned failure, with what it needs laid out first.
enum class Operation { kOpenInput, kCreateOutput, kPutRecord, kCloseOutput, kRename, kKill, kReadLine };

struct SeamCase {
  const char* label;
  Operation operation;
  SystemCall call;
  int error_number;
  const char* message;  // nullptr: the operation succeeds (EINTR is retried)
  int dos_error;
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.label; }

class FaultSeam : public FilesFixture, public ::testing::WithParamInterface<SeamCase> {
 protected:
  void Run(const SeamCase& c) {
    dir.Write("old.dat", "line\r\n");
    switch (c.operation) {
      case Operation::kOpenInput:
        calls.FailCall(1, c.error_number, c.call);
        files.Open("old.dat", 1, FileMode::kInput, Sharing::kOrdinary);
        break;
      case Operation::kCreateOutput:
        calls.FailCall(1, c.error_number, c.call);
        files.Open("new.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
        break;
      case Operation::kPutRecord: {
        files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 4);
        const std::uint8_t record[4] = {1, 2, 3, 4};
        calls.FailCall(1, c.error_number, c.call);
        files.PutRecord(1, 1, record);
        files.Close(1);  // records of an exclusive file are written by the close at the latest
        break;
      }
      case Operation::kCloseOutput:
        files.Open("new.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
        files.WriteLine(1, "text");
        calls.FailCall(1, c.error_number, c.call);
        files.Close(1);
        break;
      case Operation::kRename:
        calls.FailCall(1, c.error_number, c.call);
        files.Rename("old.dat", "new.dat");
        break;
      case Operation::kKill:
        calls.FailCall(1, c.error_number, c.call);
        files.Kill("old.dat");
        break;
      case Operation::kReadLine:
        files.Open("old.dat", 1, FileMode::kInput, Sharing::kOrdinary);
        calls.FailCall(1, c.error_number, c.call);
        EXPECT_EQ(files.ReadLine(1), "line");
        break;
    }
  }
};

TEST_P(FaultSeam, FailureReadsAsTheSystemsMessage) {
  const SeamCase& c = GetParam();
  files.SetLastDosError(0);
  const std::string message = FatalMessage([&] { Run(c); });
  if (c.message == nullptr) {
    EXPECT_EQ(message, "(none)");
  } else {
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(files.LastDosError(), c.dos_error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultSeam,
    ::testing::Values(
        SeamCase{"input vanished", Operation::kOpenInput, SystemCall::kOpen, ENOENT, "File not found", 2},
        SeamCase{"input access", Operation::kOpenInput, SystemCall::kOpen, EACCES, "Path/File access error", 5},
        SeamCase{"input perm", Operation::kOpenInput, SystemCall::kOpen, EPERM, "Path/File access error", 5},
        SeamCase{"input write protect", Operation::kOpenInput, SystemCall::kOpen, EROFS, "Permission denied", 19},
        SeamCase{"input descriptors", Operation::kOpenInput, SystemCall::kOpen, EMFILE, "Too many files", 4},
        SeamCase{"input system table", Operation::kOpenInput, SystemCall::kOpen, ENFILE, "Too many files", 4},
        SeamCase{"input device", Operation::kOpenInput, SystemCall::kOpen, EIO, "Device I/O error", 31},
        SeamCase{"input other", Operation::kOpenInput, SystemCall::kOpen, EINVAL, "Unprintable error", 31},
        SeamCase{"input interrupted", Operation::kOpenInput, SystemCall::kOpen, EINTR, nullptr, 0},
        SeamCase{"lock held elsewhere", Operation::kOpenInput, SystemCall::kLock, EAGAIN, "Permission denied", 32},
        SeamCase{"lock unsupported", Operation::kOpenInput, SystemCall::kLock, ENOLCK, "Unprintable error", 31},
        SeamCase{"lock interrupted", Operation::kOpenInput, SystemCall::kLock, EINTR, nullptr, 0},
        SeamCase{"output directory gone", Operation::kCreateOutput, SystemCall::kOpen, ENOENT, "Path not found", 3},
        SeamCase{"output not a directory", Operation::kCreateOutput, SystemCall::kOpen, ENOTDIR, "Path not found", 3},
        SeamCase{"output quota", Operation::kCreateOutput, SystemCall::kOpen, EDQUOT, "Disk full", 39},
        SeamCase{"record disk full", Operation::kPutRecord, SystemCall::kWrite, ENOSPC, "Disk full", 39},
        SeamCase{"record quota", Operation::kPutRecord, SystemCall::kWrite, EDQUOT, "Disk full", 39},
        SeamCase{"record device", Operation::kPutRecord, SystemCall::kWrite, EIO, "Device I/O error", 31},
        SeamCase{"record interrupted", Operation::kPutRecord, SystemCall::kWrite, EINTR, nullptr, 0},
        SeamCase{"close disk full", Operation::kCloseOutput, SystemCall::kWrite, ENOSPC, "Disk full", 39},
        SeamCase{"close sync", Operation::kCloseOutput, SystemCall::kSync, EIO, "Device I/O error", 31},
        SeamCase{"close rename", Operation::kCloseOutput, SystemCall::kRename, EACCES, "Path/File access error", 5},
        SeamCase{"close interrupted sync", Operation::kCloseOutput, SystemCall::kSync, EINTR, nullptr, 0},
        SeamCase{"rename target appeared", Operation::kRename, SystemCall::kRename, EEXIST, "File already exists", 80},
        SeamCase{"rename source vanished", Operation::kRename, SystemCall::kRename, ENOENT, "File not found", 2},
        SeamCase{"kill access", Operation::kKill, SystemCall::kUnlink, EACCES, "Path/File access error", 5},
        SeamCase{"kill write protect", Operation::kKill, SystemCall::kUnlink, EROFS, "Permission denied", 19},
        SeamCase{"read device", Operation::kReadLine, SystemCall::kRead, EIO, "Device I/O error", 31},
        SeamCase{"read bad checksum", Operation::kReadLine, SystemCall::kRead, EBADMSG, "Disk-media error", 23},
        SeamCase{"record corrupted file system", Operation::kPutRecord, SystemCall::kWrite, EUCLEAN,
                 "Disk-media error", 23},
        SeamCase{"read interrupted", Operation::kReadLine, SystemCall::kRead, EINTR, nullptr, 0}));

TEST_F(FilesFixture, ShortTransfersAreCompleted) {
  calls.LimitTransfers(3);
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 10);
  const std::uint8_t record[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  files.PutRecord(1, 2, record);
  std::uint8_t back[10] = {};
  files.GetRecord(1, 2, back);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 10), std::vector<std::uint8_t>(record, record + 10));
  files.Open("out.txt", 2, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteLine(2, "a longer line of text");
  files.Close(2);
  files.Close(1);
  EXPECT_EQ(dir.Read("out.txt"), "a longer line of text\r\n");
  EXPECT_EQ(dir.Read("player.dat").size(), 20u);
}

TEST_F(FilesFixture, OpenThatSucceedsClearsTheLastExtendedError) {
  files.SetLastDosError(21);
  dir.Write("a.dat", "");
  files.Open("a.dat", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.LastDosError(), 0);
}

// The last error is the services' own: a failure of one set of services (a
// probe of another drive, say) is not what another set reports.
TEST_F(FilesFixture, EachServicesKeepTheirOwnLastError) {
  platform::FileServices other{calls, dir.Path()};
  EXPECT_EQ(FatalMessage([&] { other.Open("missing.dat", 1, FileMode::kInput, Sharing::kOrdinary); }),
            "File not found");
  EXPECT_EQ(other.LastDosError(), platform::dos_error::kFileNotFound);
  EXPECT_EQ(files.LastDosError(), 0);
  EXPECT_EQ(FatalMessage([&] { files.Close(0); }), "Bad file number");
  EXPECT_EQ(files.LastDosError(), platform::dos_error::kInvalidFunction);
  EXPECT_EQ(other.LastDosError(), platform::dos_error::kFileNotFound);
}

}  // namespace
}  // namespace files_test
