// A replace that fails never costs the only copy: where the system took the
// old file's name away before it gave up (the Linux SMB client unlinks the
// target and tries again), the new file takes the name without replacing
// anything, or stays under its own; where the old file still has its name,
// the new one is discarded as after any failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files_fixture.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::HostCall;
using platform::Sharing;
using platform::host::Fault;

const std::string kNewRecords(123, 'N');
const std::string kTookName = "Replace refused, and the old file removed by the system; the new file took its name";
const std::string kKeptAs = "Replace refused, and the old file removed by the system; the new file is kept as ";

struct ReplaceCase {
  const char* what;
  bool removes_target;
  int failing_renames;  // the replace, then the rename that puts the new file in place
  std::string message;
  std::optional<std::string> player;   // player.dat's bytes afterwards; nullopt: no player.dat
  std::optional<std::string> temp;     // maint.tmp's
};

class FailedReplace : public FilesFixture {
 protected:
  void SetUp() override { SKIP_UNLESS_OPEN_FILES_ARE_REPLACED(); }

  void Plan(const ReplaceCase& c) {
    host.RemoveTargetWhenReplaceFails(c.removes_target);
    host.FailCall(1, Fault::kNoAccess, HostCall::kRename, c.failing_renames);
  }

  // The end of a maintenance pass: the new player file replaces the old one,
  // and after a failure the new one is discarded where it is still open.
  std::string ReplacePlayerFile() {
    dir.Write("player.dat", "old records");
    files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
    files.OpenNewRecordFile("maint.tmp", 2, Sharing::kExclusive, 123);
    files.PutRecord(2, 1, std::vector<std::uint8_t>(kNewRecords.begin(), kNewRecords.end()));
    const std::string message = FatalMessage([&] { files.ReplaceFile(2, 1); });
    if (files.IsOpen(2)) files.Discard(2);
    files.CloseAll();
    return message;
  }

  std::optional<std::string> Contents(const std::string& name) const {
    if (!dir.Exists(name)) return std::nullopt;
    return dir.Read(name);
  }
};

TEST_F(FailedReplace, PlayerFileIsNeverLeftWithoutACopy) {
  const ReplaceCase cases[] = {
      {"the old file keeps its name", false, 1, "Path/File access error", "old records", std::nullopt},
      {"the name taken away, then free", true, 1, kTookName, kNewRecords, std::nullopt},
      {"the name taken away, and not to be had", true, 2, kKeptAs + "maint.tmp", std::nullopt, kNewRecords},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plan(c);
    EXPECT_EQ(ReplacePlayerFile(), c.message);
    EXPECT_EQ(Contents("player.dat"), c.player);
    EXPECT_EQ(Contents("maint.tmp"), c.temp);
    host.ClearFailures();
    std::filesystem::remove(dir / "maint.tmp");
  }
}

TEST_F(FailedReplace, NewPlayerFileThatTookTheNameLeavesBothClosed) {
  Plan({"", true, 1, "", std::nullopt, std::nullopt});
  dir.Write("player.dat", "old records");
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.OpenNewRecordFile("maint.tmp", 2, Sharing::kExclusive, 123);
  EXPECT_EQ(FatalMessage([&] { files.ReplaceFile(2, 1); }), kTookName);
  // Closed as after a replace, so that the pass knows its new file has the name.
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_EQ(files.LastDosError(), platform::dos_error::kAccessDenied);
}

TEST_F(FailedReplace, FileWrittenWholeIsNeverLeftWithoutACopy) {
  const ReplaceCase cases[] = {
      {"the old file keeps its name", false, 1, "Path/File access error", "old lines\r\n", std::nullopt},
      {"the name taken away, then free", true, 1, kTookName, "new line\r\n", std::nullopt},
      {"the name taken away, and not to be had", true, 2, kKeptAs, std::nullopt, "new line\r\n"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("node3.cfg", "old lines\r\n");
    Plan(c);
    files.Open("node3.cfg", 1, FileMode::kOutput, Sharing::kExclusive);
    files.WriteLine(1, "new line");
    const std::string message = FatalMessage([&] { files.Close(1); });
    files.CloseAll();
    EXPECT_EQ(Contents("node3.cfg"), c.player);
    // The hidden file beside the name is left only where it is the only copy.
    std::vector<std::string> beside;
    for (const std::string& name : dir.Names()) {
      if (platform::IsBesideName(name)) beside.push_back(name);
    }
    if (c.temp) {
      ASSERT_EQ(beside.size(), 1u);
      EXPECT_EQ(message, c.message + beside[0]);
      EXPECT_EQ(dir.Read(beside[0]), *c.temp);
      std::filesystem::remove(dir / beside[0]);
    } else {
      EXPECT_EQ(message, c.message);
      EXPECT_TRUE(beside.empty());
    }
    host.ClearFailures();
  }
}

TEST_F(FailedReplace, DiscardedFileThatADeleteWhileOpenKeepsIsDeletedOnceClosed) {
  files.OpenNewRecordFile("maint.tmp", 2, Sharing::kExclusive, 123);
  host.FailCall(1, Fault::kHeld, HostCall::kDelete);  // refused while it is open
  files.Discard(2);
  EXPECT_FALSE(dir.Exists("maint.tmp"));
  EXPECT_FALSE(files.IsOpen(2));
}

}  // namespace
}  // namespace files_test
