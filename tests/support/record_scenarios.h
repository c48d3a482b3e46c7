#pragma once
// Scenarios of reads and writes of a record file held exclusively (read
// ahead in a window, written behind in runs), and a plain model of what the
// file must hold, to run them against file services on any host.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/files/file_services.h"
#include "platform/files/record_buffers.h"
#include "tests/support/temporary_directory.h"

namespace record_scenarios {

using platform::RecordBuffers;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLength = 123;
// Records in one read-ahead window and in one run written at once.
constexpr long kWindowRecords = RecordBuffers::kWindowSize / kLength;
constexpr long kRunRecords = RecordBuffers::kRunSize / kLength;

// What a record holds after the `version`th write: every write differs.
inline Bytes Content(long record, long version) {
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

inline std::vector<Step> Reads(long first, long last) {
  std::vector<Step> steps;
  for (long r = first; r <= last; ++r) steps.push_back({false, r});
  return steps;
}
inline std::vector<Step> Writes(long first, long last) {
  std::vector<Step> steps;
  for (long r = first; first <= last ? r <= last : r >= last; r += first <= last ? 1 : -1) steps.push_back({true, r});
  return steps;
}
inline std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Scenario {
  const char* name;
  long records_before;  // records in the file when it is opened
  std::vector<Step> steps;
};

inline void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

inline std::vector<Step> EachReadThenRewritten(long count) {
  std::vector<Step> steps;
  for (long r = 1; r <= count; ++r) {
    steps.push_back({false, r});
    steps.push_back({true, r});
    if (r % 7 == 0) steps.push_back({false, r - 3});
  }
  return steps;
}

inline std::vector<Step> RandomMix(long records, int count) {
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

inline std::vector<Scenario> Scenarios() {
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

// Runs the scenario on player.dat in `dir` through `files`: every read gives
// what the file holds by then, and the file ends up as written.
inline void RunScenario(platform::FileServices& files, const test_support::TemporaryDirectory& dir,
                        const Scenario& scenario) {
  FileModel model;
  for (long r = 1; r <= scenario.records_before; ++r) model.Put(r, Content(r, 0));
  dir.Write("player.dat", model.Text());
  files.Open("player.dat", 1, platform::FileMode::kRecord, platform::Sharing::kExclusive, kLength);
  long version = 0;
  for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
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

}  // namespace record_scenarios
