// The operations a run that changes all or nothing is built from: the tests
// a delete makes, taken alone; the delete of a name that may be missing; a
// record file that must be new, and its discard after a failure; the room
// on the disk.
#include <gtest/gtest.h>

#include <cerrno>

#include <functional>

#include "tests/support/files_fixture.h"
#include "tests/support/node_holding.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::Sharing;
using platform::Spelling;

struct DeletableCase {
  const char* name;
  const char* lookup;
  Spelling spelling;
  std::function<void(const TemporaryDirectory&)> lay_out;
  const char* outcome;  // "present", "missing" or the fatal message
};

void PrintTo(const DeletableCase& c, std::ostream* os) { *os << c.name; }

const DeletableCase kDeletableCases[] = {
    {"Present", "m1.dat", Spelling::kAnyCase, [](const TemporaryDirectory& d) { d.Write("m1.dat", "x"); }, "present"},
    {"OtherCase", "m1.dat", Spelling::kAnyCase, [](const TemporaryDirectory& d) { d.Write("M1.DAT", "x"); }, "present"},
    {"OtherCaseNotSoughtWhenExact", "m1.dat", Spelling::kExact, [](const TemporaryDirectory& d) { d.Write("M1.DAT", "x"); },
     "missing"},
    {"Missing", "m1.dat", Spelling::kAnyCase, [](const TemporaryDirectory&) {}, "missing"},
    {"ADirectoryIsNoFileToDelete", "m1.dat", Spelling::kAnyCase,
     [](const TemporaryDirectory& d) { d.MakeDirectory("m1.dat"); }, "missing"},
    {"ReadOnly", "m1.dat", Spelling::kExact, [](const TemporaryDirectory& d) { d.Write("m1.dat", "x", 0444); },
     "Path/File access error"},
};

class Deletable : public FilesFixture, public ::testing::WithParamInterface<DeletableCase> {};

// CheckDeletable tells what DeleteIfPresent will meet, and changes nothing.
TEST_P(Deletable, CheckThenDeleteAgree) {
  const DeletableCase& c = GetParam();
  if (c.spelling == Spelling::kExact && std::string_view(c.name).starts_with("OtherCase")) {
    SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  }
  c.lay_out(dir);
  const auto before = dir.Names();
  bool present = false;
  const std::string message = FatalMessage([&] { present = files.CheckDeletable(c.lookup, c.spelling); });
  const std::string outcome = message != "(none)" ? message : present ? "present" : "missing";
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(dir.Names(), before);

  const std::string deleted = FatalMessage([&] { present = files.DeleteIfPresent(c.lookup, c.spelling); });
  EXPECT_EQ(deleted != "(none)" ? deleted : present ? "present" : "missing", c.outcome);
  if (std::string(c.outcome) == "present") {
    EXPECT_EQ(dir.Names().size(), before.size() - 1);
  } else {
    EXPECT_EQ(dir.Names(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Deletable, ::testing::ValuesIn(kDeletableCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FilesFixture, AFileANodeReadsIsNotToBeDeleted) {
  dir.Write("m1.dat", "x");
  // A game node reading the file.
  const test_support::NodeHolding node(dir.Path(), "m1.dat", platform::FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(FatalMessage([&] { files.CheckDeletable("m1.dat"); }), "Permission denied");
  EXPECT_EQ(files.LastDosError(), platform::dos_error::kSharingViolation);
  EXPECT_EQ(FatalMessage([&] { files.DeleteIfPresent("m1.dat"); }), "Permission denied");
  EXPECT_EQ(dir.Read("m1.dat"), "x");
}

TEST_F(FilesFixture, MatchingNamesAreThe83NamesOfThePatternInByteOrder) {
  for (const char* name : {"m2.dat", "M10.DAT", "m1.txt", ".m3.dat", "mail-for-someone.dat", "x.dat"}) dir.Write(name, "");
  EXPECT_EQ(files.MatchingNames("M*.DAT"), (std::vector<std::string>{"M10.DAT", "m2.dat"}));
}

TEST_F(FilesFixture, NewRecordFileIsNeverAnExistingOne) {
  dir.Write("maint.tmp", "stale");
  EXPECT_EQ(FatalMessage([&] { files.OpenNewRecordFile("MAINT.TMP", 1, Sharing::kExclusive, 123); }),
            "File already exists");
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(dir.Read("maint.tmp"), "stale");
}

// A failed run throws away the file it created, though it holds it locked;
// its records never reach the disk.
TEST_F(FilesFixture, DiscardDeletesTheNewFileItHolds) {
  files.OpenNewRecordFile("maint.tmp", 1, Sharing::kExclusive, 4);
  files.PutRecord(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4});
  EXPECT_TRUE(dir.Exists("maint.tmp"));
  files.Discard(1);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_FALSE(dir.Exists("maint.tmp"));
  files.Discard(1);  // nothing open: no error
}

// A file the run did not create is only closed.
TEST_F(FilesFixture, DiscardLeavesAFileItDidNotCreate) {
  dir.Write("player.dat", "1234");
  files.Open("player.dat", 1, platform::FileMode::kRecord, Sharing::kExclusive, 4);
  files.PutRecord(1, 1, std::vector<std::uint8_t>{9, 9, 9, 9});
  files.Discard(1);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(dir.Read("player.dat"), "1234");
}

TEST_F(FilesFixture, RoomIsWhatTheDiskHasFreeForEveryProgram) {
  files.OpenNewRecordFile("maint.tmp", 1, Sharing::kExclusive, 123);
  host.FakeFreeSpace(1024 * 1024);
  files.CheckRoom(1, 512 * 1024);
  EXPECT_EQ(FatalMessage([&] { files.CheckRoom(1, 2 * 1024 * 1024); }), "Disk full");
  EXPECT_EQ(files.LastDosError(), platform::dos_error::kDiskFull);
  host.FailCall(1, platform::host::Fault::kDeviceError, platform::HostCall::kDiskRoom);
  EXPECT_EQ(FatalMessage([&] { files.CheckRoom(1, 1); }), "Device I/O error");
}

TEST_F(FilesFixture, DirectoriesInAnyCase) {
  dir.MakeDirectory("Data");
  dir.Write("MAIL", "a file, not a directory");
  EXPECT_TRUE(files.IsDirectory("DATA"));
  EXPECT_FALSE(files.IsDirectory("MAIL"));
  EXPECT_FALSE(files.IsDirectory("NOTHERE"));
}

}  // namespace
}  // namespace files_test
