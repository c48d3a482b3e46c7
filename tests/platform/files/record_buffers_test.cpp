// Record files held exclusively are read ahead in a window and written
// behind in runs. Whatever the order of reads and writes, every read gives
// what the file holds by then and the file ends up as written: checked here
// against a plain model of the file, across several windows and runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/record_buffers.h"
#include "tests/support/record_scenarios.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::RecordBuffers;
using platform::Sharing;
using platform::HostCall;
using platform::host::Fault;

using record_scenarios::Bytes;
using record_scenarios::Content;
using record_scenarios::kLength;
using record_scenarios::kRunRecords;
using record_scenarios::Scenario;

// (Transfers that the system cuts short: tests/platform/host/posix.)
class ExclusiveRecordFile : public FilesFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ExclusiveRecordFile, ReadsGiveWhatWasWrittenAndTheFileEndsAsWritten) {
  record_scenarios::RunScenario(files, dir, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ExclusiveRecordFile, ::testing::ValuesIn(record_scenarios::Scenarios()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class RecordRuns : public FilesFixture {
 protected:
  // Records 1..count written in order to a new exclusive file and closed.
  std::string WriteNewFile(long count) {
    files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, kLength);
    std::string expected;
    for (long r = 1; r <= count; ++r) {
      const Bytes bytes = Content(r, 0);
      files.PutRecord(1, r, bytes);
      expected.append(bytes.begin(), bytes.end());
    }
    files.Close(1);
    return expected;
  }
};

// Records for a file of about four megabytes.
constexpr long kFourMegabytes = 4 * RecordBuffers::kWritebackSize / kLength + 100;

// A file built from empty is never read back, goes out in whole runs, and is
// sent on to the disk while it is written, in pieces of a megabyte or more.
TEST_F(RecordRuns, FileOnlyWrittenIsNeverReadAndGoesOutInLargeRuns) {
  const std::string expected = WriteNewFile(kFourMegabytes);
  const auto size = static_cast<long>(expected.size());
  EXPECT_EQ(host.Calls(HostCall::kRead), 0);
  EXPECT_LE(host.Calls(HostCall::kWrite), size / static_cast<long>(RecordBuffers::kRunSize - 4096) + 1);
  // Each hint covers a megabyte or more, but less than a megabyte and a run.
  const long hints = host.Calls(HostCall::kStartWriteback);
  EXPECT_GE(hints, size / static_cast<long>(RecordBuffers::kWritebackSize + RecordBuffers::kRunSize) - 1);
  EXPECT_GE(hints, 1);
  EXPECT_LE(hints, size / RecordBuffers::kWritebackSize);
  EXPECT_TRUE(dir.Read("maint.tmp") == expected);
}

TEST_F(RecordRuns, FailedWritebackHintChangesNothing) {
  host.FailEvery(HostCall::kStartWriteback, Fault::kDeviceError);
  const std::string expected = WriteNewFile(kFourMegabytes);
  EXPECT_GE(host.Calls(HostCall::kStartWriteback), 1);
  EXPECT_TRUE(dir.Read("maint.tmp") == expected);
}

TEST_F(RecordRuns, FailedRunWriteIsDiskFullAndTheRecordsStayForCloseAll) {
  files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, kLength);
  host.FailCall(1, Fault::kDiskFull, HostCall::kWrite);
  std::string expected;
  std::string message = "(none)";
  for (long r = 1; r <= kRunRecords + 10 && message == "(none)"; ++r) {
    const Bytes bytes = Content(r, 0);
    message = FatalMessage([&] { files.PutRecord(1, r, bytes); });
    if (message == "(none)") expected.append(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(message, "Disk full");
  files.CloseAll();  // the disk has room again: what was written is kept
  EXPECT_TRUE(dir.Read("maint.tmp") == expected);
}

// Records longer than the window and the run are read and written as they are.
TEST_F(RecordRuns, RecordsLongerThanTheBuffers) {
  const std::size_t length = RecordBuffers::kRunSize + RecordBuffers::kRunSize / 2;
  const auto record = [&](std::uint8_t fill) { return Bytes(length, fill); };
  files.Open("big.dat", 1, FileMode::kRecord, Sharing::kExclusive, static_cast<int>(length));
  files.PutRecord(1, 2, record(2));
  files.PutRecord(1, 1, record(1));
  Bytes got(length);
  files.GetRecord(1, 1, got);
  EXPECT_TRUE(got == record(1));
  files.GetRecord(1, 2, got);
  EXPECT_TRUE(got == record(2));
  files.GetRecord(1, 3, got);
  EXPECT_TRUE(got == record(0)) << "past the end";
  files.Close(1);
  EXPECT_TRUE(dir.Read("big.dat") == std::string(length, '\1') + std::string(length, '\2'));
}

}  // namespace
}  // namespace files_test
