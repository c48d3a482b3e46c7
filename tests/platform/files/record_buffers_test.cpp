// Record files held exclusively are read ahead in a window and written
// behind in runs. Whatever the order of reads and writes, every read gives
// what the file holds by then and the file ends up as written: checked here
// against a plain model of the file, across several windows and runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/files/record_buffers.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::RecordBuffers;
using platform::Sharing;
using platform::HostCall;
using platform::host::Fault;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLength = 123;
// Records in one read-ahead window and in one run written at once.
constexpr long kWindowRecords = RecordBuffers::kWindowSize / kLength;
constexpr long kRunRecords = RecordBuffers::kRunSize / kLength;

// What a record holds after the `version`th write: every write differs.
Bytes Content(long record, long version) {
  Bytes bytes(kLength);
  for (int i = 0; i < kLength; ++i) bytes[i] = static_cast<std::uint8_t>(record * 7 + version * 13 + i);
  return bytes;
}

// The file as it must be.
class FileModel {
 public:
  void Put(long record, const Bytes& bytes) {
    const std::size_t at = static_cast<std::size_t>(record - 1) * kLength;
    if (bytes_.size() < at + kLength) bytes_.resize(at + kLength, '\0');
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  Bytes Get(long record) const {
    Bytes bytes(kLength, 0);
    const std::size_t at = static_cast<std::size_t>(record - 1) * kLength;
    for (std::size_t i = 0; i < kLength && at + i < bytes_.size(); ++i) bytes[i] = static_cast<std::uint8_t>(bytes_[at + i]);
    return bytes;
  }
  const std::string& Text() const { return bytes_; }

 private:
  std::string bytes_;
};

struct Step {
  bool write;
  long record;
};

std::vector<Step> Reads(long first, long last) {
  std::vector<Step> steps;
  for (long r = first; r <= last; ++r) steps.push_back({false, r});
  return steps;
}
std::vector<Step> Writes(long first, long last) {
  std::vector<Step> steps;
  for (long r = first; first <= last ? r <= last : r >= last; r += first <= last ? 1 : -1) steps.push_back({true, r});
  return steps;
}
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Scenario {
  const char* name;
  long records_before;  // records in the file when it is opened
  std::vector<Step> steps;
};

std::vector<Step> EachReadThenRewritten(long count) {
  std::vector<Step> steps;
  for (long r = 1; r <= count; ++r) {
    steps.push_back({false, r});
    steps.push_back({true, r});
    if (r % 7 == 0) steps.push_back({false, r - 3});
  }
  return steps;
}

std::vector<Step> RandomMix(long records, int count) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<long> record(1, records);
  std::bernoulli_distribution write(0.4);
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    const long start = record(random);
    const bool writes = write(random);
    for (long r = start; r < start + 40; ++r) steps.push_back({writes, r});  // short sequential stretches
  }
  return steps;
}

std::vector<Scenario> Scenarios() {
  const long beyond_window = kWindowRecords + 1;
  return {
      {"WrittenPastTheReadAheadWindow", 3000,
       Then(Then(Reads(1, 1), Writes(beyond_window, beyond_window + 40)),
            Then(Then(Writes(3001, 3010), Reads(beyond_window - 10, beyond_window + 50)), Reads(2995, 3012)))},
      // The window read from the disk covers records written but not yet there.
      {"ReadAheadOverRecordsNotYetOnDisk", 3000, Then(Writes(500, 510), Reads(1, 600))},
      {"ReadAndRewrittenInTurn", 3000, EachReadThenRewritten(3000)},
      {"ReadsAfterWritesOfANewFile", 0,
       Then(Then(Writes(1, 2 * kRunRecords + 500), Reads(1, 2 * kRunRecords + 500)),
            Then(Writes(2 * kRunRecords + 501, 2 * kRunRecords + 600), Reads(2 * kRunRecords + 450, 2 * kRunRecords + 610)))},
      {"WrittenBackwards", 0, Then(Writes(3000, 1), Reads(1, 3001))},
      {"RandomStretches", 20000, RandomMix(25000, 400)},
  };
}

// (Transfers that the system cuts short: tests/platform/host/posix.)
struct Case {
  Scenario scenario;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.scenario.name; }

class ExclusiveRecordFile : public FilesFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(ExclusiveRecordFile, ReadsGiveWhatWasWrittenAndTheFileEndsAsWritten) {
  const Case& c = GetParam();
  FileModel model;
  for (long r = 1; r <= c.scenario.records_before; ++r) model.Put(r, Content(r, 0));
  dir.Write("player.dat", model.Text());
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, kLength);
  long version = 0;
  for (std::size_t i = 0; i < c.scenario.steps.size(); ++i) {
    const Step& step = c.scenario.steps[i];
    if (step.write) {
      const Bytes bytes = Content(step.record, ++version);
      files.PutRecord(1, step.record, bytes);
      model.Put(step.record, bytes);
    } else {
      Bytes got(kLength, 0xEE);
      files.GetRecord(1, step.record, got);
      ASSERT_EQ(got, model.Get(step.record)) << "step " << i << ": record " << step.record;
    }
  }
  EXPECT_EQ(files.Length(1), static_cast<std::int64_t>(model.Text().size()));
  files.Close(1);
  EXPECT_TRUE(dir.Read("player.dat") == model.Text()) << "the file on disk differs from what was written";
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Scenario& s : Scenarios()) cases.push_back({s});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ExclusiveRecordFile, ::testing::ValuesIn(Cases()), [](const auto& param_info) {
  return std::string(param_info.param.scenario.name);
});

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
