/*
 * Checks how a drive text is turned into an answer about the drive, on a fixture where C answers,
 * A is not ready and Z is not there. CheckDrive gives 0 or a DOS error code, after trying a probe
 * file, eztest.tst, on the drive, and DriveReady gives the same answer as -1 or 0. Both may
 * rewrite the text they are handed. The last tests cover CurrentDrive, which names the root of the
 * current drive.
 */
#include "modules/chkdisk.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/curdrive.h"
#include "platform/files/dos_errors.h"
#include "tests/modules/dos_fixture.h"
#include "tests/support/node_holding.h"
#include "tests/support/system_traits.h"

namespace {

using dos_test::DosDrives;

struct DriveCase {
  const char* drive;
  std::int16_t code;
  const char* drive_after;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << '"' << c.drive << '"'; }

class DriveCheck : public DosDrives, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveCheck, GivesTheCodeAndRewritesOnlyTextsBeforeA) {
  const DriveCase& c = GetParam();
  std::string drive = c.drive;
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), c.code);
  EXPECT_EQ(drive, c.drive_after);
  // The first call may have rewritten the text, so DriveReady gets the original again and must
  // rewrite it in the same way.
  drive = c.drive;
  EXPECT_EQ(modules::DriveReady(Dos(), drive), c.code == 0 ? -1 : 0);
  EXPECT_EQ(drive, c.drive_after);
}

// "*", "1" and "@" sort before "A", so like the empty text they become the root of the current
// drive, "C:\". A path that does not exist still gives 0, because the drive is what counts.
INSTANTIATE_TEST_SUITE_P(
    Table, DriveCheck,
    ::testing::Values(DriveCase{"C", 0, "C"}, DriveCase{"c", 0, "c"}, DriveCase{"C:", 0, "C:"},
                      DriveCase{"C:\\NOSUCH\\*.*", 0, "C:\\NOSUCH\\*.*"}, DriveCase{"", 0, "C:\\"},
                      DriveCase{"*", 0, "C:\\"}, DriveCase{"*.*", 0, "C:\\"}, DriveCase{"1", 0, "C:\\"},
                      DriveCase{"@", 0, "C:\\"}, DriveCase{"A", platform::dos_error::kDriveNotReady, "A"},
                      DriveCase{"a:\\", platform::dos_error::kDriveNotReady, "a:\\"},
                      DriveCase{"Z", platform::dos_error::kInvalidDrive, "Z"}));

TEST_F(DosDrives, ProbeIsOpenedNeverCreatedAndNotLeftOpen) {
  std::string drive = "C";
  const int free_before = Files().FreeFile();
  // With no probe file on the drive the answer is still 0: a missing file proves that the drive
  // responds.
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), 0);
  EXPECT_NE(access(Host("eztest.tst").c_str(), F_OK), 0) << "the probe was created";

  MakeFile("eztest.tst", 3);
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), 0);
  // FreeFile would move on if the check kept its file number, so an equal value shows that the
  // probe was closed.
  EXPECT_EQ(Files().FreeFile(), free_before);
}

TEST_F(DosDrives, EarlierErrorDoesNotMakeAnAnsweringDriveUnready) {
  MakeFile("eztest.tst");
  // Leaves a stale error behind; the check must report its own result and not this one.
  Files().SetLastDosError(platform::dos_error::kDriveNotReady);
  std::string drive = "C";
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), 0);
}

TEST_F(DosDrives, CurrentDriveIsTestedWhenTheTextNamesNone) {
  Files().Drives().SetCurrentDrive('A');
  std::string drive = "*.*";
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), platform::dos_error::kDriveNotReady);
  EXPECT_EQ(drive, "A:\\");
}

TEST_F(DosDrives, ProbeHeldExclusivelyElsewhereIsAFailureAboveTwo) {
  MakeFile("eztest.tst");
  // A game node holding the probe with exclusive sharing.
  const test_support::NodeHolding node(root_, "eztest.tst", platform::FileMode::kRecord, platform::Sharing::kExclusive);
  std::string drive = "C";
  EXPECT_GT(modules::CheckDrive(Dos(), drive), 2);
}

TEST_F(DosDrives, NoFreeFileNumberIsTooManyFiles) {
  MakeFile("eztest.tst");
  // Takes every file number, so the check has none left for its probe although the file itself
  // could be opened.
  for (int number = platform::kFirstFileNumber; number <= platform::kLastFileNumber; ++number)
    Files().Open("C:\\eztest.tst", number, platform::FileMode::kInput, platform::Sharing::kOrdinary);
  std::string drive = "C";
  EXPECT_EQ(modules::CheckDrive(Dos(), drive), platform::dos_error::kTooManyOpenFiles);
  Files().CloseAll();
}

struct CurrentDriveCase {
  char current;
  const char* root;
};

void PrintTo(const CurrentDriveCase& c, std::ostream* os) { *os << "drive " << c.current; }

class CurrentDrive : public DosDrives, public ::testing::WithParamInterface<CurrentDriveCase> {};

TEST_P(CurrentDrive, NamesTheRootOfTheCurrentDrive) {
  Files().Drives().SetCurrentDrive(GetParam().current);
  EXPECT_EQ(modules::CurrentDrive(Dos()), GetParam().root);
}

// Lower case "d" comes out as "D:\", and Z is named although the drive check calls it invalid:
// naming a drive does not test it.
INSTANTIATE_TEST_SUITE_P(Table, CurrentDrive,
                         ::testing::Values(CurrentDriveCase{'A', "A:\\"}, CurrentDriveCase{'C', "C:\\"},
                                           CurrentDriveCase{'d', "D:\\"}, CurrentDriveCase{'Z', "Z:\\"}));

// Uses file services without the fixture, so that no set-up has chosen a drive before the default
// is read.
TEST(CurrentDriveByDefault, IsC) {
  SKIP_WHERE_THE_SYSTEM_HAS_DRIVE_LETTERS();
  platform::FileServices files;
  platform::DosServices dos(files);
  EXPECT_EQ(modules::CurrentDrive(dos), "C:\\");
}

}  // namespace
