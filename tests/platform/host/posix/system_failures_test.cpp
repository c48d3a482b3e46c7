// The system's failures under each kind of file operation, through PosixHost:
// each errno reads as its fatal message and DOS extended error, an
// interrupted call is made again, and short reads and writes are completed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/platform/host/posix/posix_files_fixture.h"
#include "tests/support/failing_operations.h"
#include "tests/support/record_scenarios.h"

namespace posix_test {
namespace {

using files_test::FatalMessage;
using platform::FileMode;
using platform::Sharing;
using platform::SystemCall;

// An operation that meets the planned failure, with what it needs laid out first.
using failing_operations::Operation;

struct SeamCase {
  const char* label;
  Operation operation;
  SystemCall call;
  int error_number;
  const char* message;  // nullptr: the operation succeeds (EINTR is retried)
  int dos_error;
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.label; }

class FaultSeam : public PosixFilesFixture, public ::testing::WithParamInterface<SeamCase> {
 protected:
  void Run(const SeamCase& c) {
    failing_operations::Run(c.operation, dir, files, [&] { calls.FailCall(1, c.error_number, c.call); });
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
        SeamCase{"lock unsupported", Operation::kOpenInput, SystemCall::kLock, ENOLCK,
                 "Locks are not available on this file system", 36},
        // What a network file system adds: a sharing violation of an SMB
        // share (EBUSY) from an open, rename or unlink, and a handle the
        // server no longer knows (ESTALE), met once and then walked past.
        SeamCase{"input sharing violation", Operation::kOpenInput, SystemCall::kOpen, EBUSY, "Permission denied", 32},
        SeamCase{"close rename sharing violation", Operation::kCloseOutput, SystemCall::kRename, EBUSY,
                 "Permission denied", 32},
        SeamCase{"kill sharing violation", Operation::kKill, SystemCall::kUnlink, EBUSY, "Permission denied", 32},
        SeamCase{"input stale once", Operation::kOpenInput, SystemCall::kOpen, ESTALE, nullptr, 0},
        SeamCase{"output stale once", Operation::kCreateOutput, SystemCall::kOpen, ESTALE, nullptr, 0},
        SeamCase{"walk stale once", Operation::kOpenInput, SystemCall::kOpenEntry, ESTALE, nullptr, 0},
        SeamCase{"read stale", Operation::kReadLine, SystemCall::kRead, ESTALE, "Stale file handle", 31},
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

TEST_F(PosixFilesFixture, ShortTransfersAreCompleted) {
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

// Every write of a file that needs several (cut short to a page) fails in turn: the old file stays
// whole, and after CloseAll (what the fatal error report does) nothing is
// left beside it.
TEST_F(PosixFilesFixture, FailureOfAShortWriteMidFileLeavesTheOldFileIntact) {
  calls.LimitTransfers(4096);
  // 100 KiB: written in pieces.
  failing_operations::FailEachWriteOfAWholeFile(
      dir, files, 100, [&](int failing) { calls.FailCall(failing, ENOSPC, SystemCall::kWrite); },
      [&] { calls.ClearFailures(); });
}

// Record files held exclusively, read ahead and written behind in large
// pieces that the system moves a little at a time.
class ExclusiveRecordFileInShortTransfers : public PosixFilesFixture,
                                            public ::testing::WithParamInterface<record_scenarios::Scenario> {};

TEST_P(ExclusiveRecordFileInShortTransfers, ReadsGiveWhatWasWrittenAndTheFileEndsAsWritten) {
  calls.LimitTransfers(4097);
  record_scenarios::RunScenario(files, dir, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ExclusiveRecordFileInShortTransfers,
                         ::testing::ValuesIn(record_scenarios::Scenarios()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace posix_test
