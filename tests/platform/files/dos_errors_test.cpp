// How the host's faults read to the program: the fatal message and the DOS
// extended error of each fault, and through the fault-injecting host under
// each kind of file operation. (The system's errors as faults:
// tests/platform/host/posix/errno_map_test.cpp.)
#include "platform/files/dos_errors.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/files/host_faults.h"

#include "tests/support/failing_operations.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Missing;
using platform::Sharing;
using platform::HostCall;
using platform::host::Fault;

// One fault as the host reports it, and what the program must see. The missing field tells whether
// a file or a path was sought, which decides between errors 2 and 3 when the fault is kMissing.
struct FaultCase {
  Fault fault;
  Missing missing;
  const char* message;
  int dos_error;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << "fault " << static_cast<int>(c.fault) << (c.missing == Missing::kPath ? " for a path" : " for a file");
}

class FaultMapping : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMapping, GivesMessageAndExtendedError) {
  const FaultCase& c = GetParam();
  // Both sides are C strings, so the text has to be compared; EXPECT_EQ would compare the
  // pointers.
  EXPECT_STREQ(platform::MessageForFault(c.fault, c.missing), c.message);
  EXPECT_EQ(platform::DosErrorForFault(c.fault, c.missing), c.dos_error);
}

// Message and number are separate results, and neither can be derived from the other. "Permission
// denied" comes with 19 for write protection and 32 for a held file, while 31 stands behind
// device, stale, cross-device and unclassified faults alike. kNotDirectory reads as a missing path
// even when a file was sought.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultMapping,
    ::testing::Values(FaultCase{Fault::kNone, Missing::kFile, "Unprintable error", 0},
                      FaultCase{Fault::kMissing, Missing::kFile, "File not found", 2},
                      FaultCase{Fault::kMissing, Missing::kPath, "Path not found", 3},
                      FaultCase{Fault::kNotDirectory, Missing::kFile, "Path not found", 3},
                      FaultCase{Fault::kIsLink, Missing::kFile, "Path/File access error", 5},
                      FaultCase{Fault::kNoAccess, Missing::kPath, "Path/File access error", 5},
                      FaultCase{Fault::kWriteProtected, Missing::kFile, "Permission denied", 19},
                      FaultCase{Fault::kHeld, Missing::kFile, "Permission denied", 32},
                      FaultCase{Fault::kExists, Missing::kPath, "File already exists", 80},
                      FaultCase{Fault::kDiskFull, Missing::kFile, "Disk full", 39},
                      FaultCase{Fault::kTooManyFiles, Missing::kFile, "Too many files", 4},
                      FaultCase{Fault::kDeviceError, Missing::kFile, "Device I/O error", 31},
                      FaultCase{Fault::kNotReady, Missing::kFile, "Disk not ready", 21},
                      FaultCase{Fault::kUnavailable, Missing::kFile, "Device unavailable", 21},
                      FaultCase{Fault::kMediaError, Missing::kFile, "Disk-media error", 23},
                      FaultCase{Fault::kUnknownMedia, Missing::kFile, "Disk-media error", 26},
                      FaultCase{Fault::kNoLocks, Missing::kFile, "Locks are not available on this file system", 36},
                      FaultCase{Fault::kStale, Missing::kPath, "Stale file handle", 31},
                      FaultCase{Fault::kCrossDevice, Missing::kFile, "Unprintable error", 31},
                      FaultCase{Fault::kOther, Missing::kPath, "Unprintable error", 31}));

// Goes the other way, from a DOS error number to its message: two different numbers must share one
// text.
TEST(DosErrorMessages, MediaErrorsReadAsDiskMediaError) {
  for (int dos_error : {platform::dos_error::kDataError, platform::dos_error::kUnknownMedia})
    EXPECT_STREQ(platform::MessageForDosError(dos_error), "Disk-media error") << dos_error;
}

// An operation that meets the planned failure, with what it needs laid out first.
using failing_operations::Operation;

// One file operation made to fail at one chosen host call. The call is named apart from the
// operation because an operation may make several: closing an output file is failed in turn at its
// write, its flush, its rename and the flush of the directory.
struct SeamCase {
  const char* label;
  Operation operation;
  HostCall call;
  Fault fault;
  const char* message;
  int dos_error;
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.label; }

class FaultSeam : public FilesFixture, public ::testing::WithParamInterface<SeamCase> {
 protected:
  // The failure is handed over as a callback, not planned here, so that it can be armed after the
  // layout. Armed earlier, it could be used up by a call of the same kind made while the files are
  // being prepared.
  void Run(const SeamCase& c) {
    failing_operations::Run(c.operation, dir, files, [&] { host.FailCall(1, c.fault, c.call); });
  }
};

TEST_P(FaultSeam, FailureReadsAsTheSystemsMessage) {
  const SeamCase& c = GetParam();
  // Starts from no error, so the number checked below has to come from this failure.
  files.SetLastDosError(0);
  EXPECT_EQ(FatalMessage([&] { Run(c); }), c.message);
  EXPECT_EQ(files.LastDosError(), c.dos_error);
}

// Some operations refine the plain mapping of the fault table. A missing name is error 2 when
// opening for input but 3 when creating output, where it can only be the directory that is gone. A
// link met on opening is named in the message, and a rename across disks has its own message and
// number 1 in place of "Unprintable error" and 31.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultSeam,
    ::testing::Values(
        SeamCase{"input vanished", Operation::kOpenInput, HostCall::kOpen, Fault::kMissing, "File not found", 2},
        SeamCase{"input access", Operation::kOpenInput, HostCall::kOpen, Fault::kNoAccess, "Path/File access error", 5},
        SeamCase{"input write protect", Operation::kOpenInput, HostCall::kOpen, Fault::kWriteProtected,
                 "Permission denied", 19},
        SeamCase{"input too many", Operation::kOpenInput, HostCall::kOpen, Fault::kTooManyFiles, "Too many files", 4},
        SeamCase{"input device", Operation::kOpenInput, HostCall::kOpen, Fault::kDeviceError, "Device I/O error", 31},
        SeamCase{"input other", Operation::kOpenInput, HostCall::kOpen, Fault::kOther, "Unprintable error", 31},
        SeamCase{"input held elsewhere", Operation::kOpenInput, HostCall::kOpen, Fault::kHeld, "Permission denied", 32},
        SeamCase{"input turned link", Operation::kOpenInput, HostCall::kOpen, Fault::kIsLink,
                 "File is a link: old.dat", 5},
        SeamCase{"output directory gone", Operation::kCreateOutput, HostCall::kOpen, Fault::kMissing, "Path not found", 3},
        SeamCase{"output not a directory", Operation::kCreateOutput, HostCall::kOpen, Fault::kNotDirectory,
                 "Path not found", 3},
        SeamCase{"output disk full", Operation::kCreateOutput, HostCall::kOpen, Fault::kDiskFull, "Disk full", 39},
        SeamCase{"record disk full", Operation::kPutRecord, HostCall::kWrite, Fault::kDiskFull, "Disk full", 39},
        SeamCase{"record device", Operation::kPutRecord, HostCall::kWrite, Fault::kDeviceError, "Device I/O error", 31},
        SeamCase{"record media", Operation::kPutRecord, HostCall::kWrite, Fault::kMediaError, "Disk-media error", 23},
        SeamCase{"close disk full", Operation::kCloseOutput, HostCall::kWrite, Fault::kDiskFull, "Disk full", 39},
        SeamCase{"close flush", Operation::kCloseOutput, HostCall::kFlush, Fault::kDeviceError, "Device I/O error", 31},
        SeamCase{"close rename", Operation::kCloseOutput, HostCall::kRename, Fault::kNoAccess,
                 "Path/File access error", 5},
        SeamCase{"close directory flush", Operation::kCloseOutput, HostCall::kFlushDirectory, Fault::kDeviceError,
                 "Device I/O error", 31},
        SeamCase{"rename target appeared", Operation::kRename, HostCall::kRename, Fault::kExists,
                 "File already exists", 80},
        SeamCase{"rename source vanished", Operation::kRename, HostCall::kRename, Fault::kMissing, "File not found", 2},
        SeamCase{"rename across disks", Operation::kRename, HostCall::kRename, Fault::kCrossDevice,
                 "Rename across disks", 1},
        SeamCase{"kill access", Operation::kKill, HostCall::kDelete, Fault::kNoAccess, "Path/File access error", 5},
        SeamCase{"kill write protect", Operation::kKill, HostCall::kDelete, Fault::kWriteProtected, "Permission denied",
                 19},
        SeamCase{"kill held", Operation::kKill, HostCall::kIsHeld, Fault::kHeld, "Permission denied", 32},
        SeamCase{"read device", Operation::kReadLine, HostCall::kRead, Fault::kDeviceError, "Device I/O error", 31},
        SeamCase{"read bad checksum", Operation::kReadLine, HostCall::kRead, Fault::kMediaError, "Disk-media error",
                 23},
        SeamCase{"input no locks", Operation::kOpenInput, HostCall::kOpen, Fault::kNoLocks,
                 "Locks are not available on this file system", 36},
        SeamCase{"read stale", Operation::kReadLine, HostCall::kRead, Fault::kStale, "Stale file handle", 31}));

// A directory replaced on the file server makes the held one stale: the open
// walks from the root again, once.
TEST_F(FilesFixture, StaleOpenIsTriedOnceMoreFromTheRoot) {
  dir.Write("a.dat", "line\r\n");
  ASSERT_TRUE(files.Exists("a.dat"));  // the current directory held, as the first lookup holds it
  // The count so far is the baseline: the lookup above has already held directories, and only the
  // holds made by the Open below matter.
  const int holds = host.Calls(HostCall::kHoldDirectory);
  // Only the first open from here on fails, so the second attempt can succeed.
  host.FailCall(1, Fault::kStale, HostCall::kOpen);
  files.Open("a.dat", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.ReadLine(1), "line");
  // The growth in holds shows that the retry reached the directory anew; trying again through the
  // one already held would have added none.
  EXPECT_EQ(host.Calls(HostCall::kHoldDirectory), holds + 2);
  files.Close(1);
  // The last argument makes two opens in a row fail, which uses up the single retry. The error
  // must then reach the caller instead of starting another round.
  host.FailCall(1, Fault::kStale, HostCall::kOpen, 2);
  EXPECT_EQ(FatalMessage([&] { files.Open("a.dat", 1, FileMode::kInput, Sharing::kOrdinary); }), "Stale file handle");
  // A failed open leaves its file number free for the next one.
  EXPECT_FALSE(files.IsOpen(1));
}

// The current directory held since an earlier call and replaced on the
// server since: the name is looked for again in the directory reached anew.
TEST_F(FilesFixture, StaleLookupIsTriedOnceMoreFromTheRoot) {
  dir.Write("A.DAT", "line\r\n");  // found by the listing alone
  ASSERT_TRUE(files.Exists("a.dat"));
  // The lookup under the other case needs a listing, so the stale error strikes there and not at
  // an open. The name must still be found, not reported as missing.
  host.FailCall(1, Fault::kStale, HostCall::kList);
  EXPECT_TRUE(files.Exists("a.dat"));
  // The earlier failure is spent after one call, so it is armed again to take the same lookup
  // through Open.
  host.FailCall(1, Fault::kStale, HostCall::kList);
  files.Open("a.dat", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.ReadLine(1), "line");
}

TEST_F(FilesFixture, OpenThatSucceedsClearsTheLastExtendedError) {
  // A nonzero number left as if by an earlier failure; without it the 0 expected below could be
  // just the starting value.
  files.SetLastDosError(21);
  dir.Write("a.dat", "");
  files.Open("a.dat", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.LastDosError(), 0);
}

// The last error is the services' own: a failure of one set of services (a
// probe of another drive, say) is not what another set reports.
TEST_F(FilesFixture, EachServicesKeepTheirOwnLastError) {
  // Shares the host and the directory with the fixture's services, so the only thing that can keep
  // the two errors apart is the services object itself.
  platform::FileServices other{host, dir.Path()};
  EXPECT_EQ(FatalMessage([&] { other.Open("missing.dat", 1, FileMode::kInput, Sharing::kOrdinary); }),
            "File not found");
  EXPECT_EQ(other.LastDosError(), platform::dos_error::kFileNotFound);
  EXPECT_EQ(files.LastDosError(), 0);
  // File number 0 is refused with no host failure planned, which shows that errors raised by the
  // services themselves are recorded too. The check after it makes sure the independence holds in
  // both directions: the other set keeps its file-not-found error.
  EXPECT_EQ(FatalMessage([&] { files.Close(0); }), "Bad file number");
  EXPECT_EQ(files.LastDosError(), platform::dos_error::kInvalidFunction);
  EXPECT_EQ(other.LastDosError(), platform::dos_error::kFileNotFound);
}

}  // namespace
}  // namespace files_test
