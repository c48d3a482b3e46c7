// The fatal error report: its bytes, where it goes, the key it waits for,
// the files it closes and the exit status.
#include "app/fatal_report.h"
#include "app/game/exit_status.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/testing/virtual_console_device.h"
#include "tests/support/files_fixture.h"
#include "tests/support/screen_text.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;

// Checks what a fatal error turns into: the text of the report, the place it is shown, the wait
// for a key, the closing of open files and the exit status. Errors for the report tests are thrown
// inside a named module and caught again, so they carry the module and address that the report
// prints. The byte tests look at the text alone; the fixture tests pass the error to the reporting
// call with a scripted console, real file services and a string stream in place of standard
// output. A last table maps errors to exit statuses without any report.
platform::FatalError ErrorIn(const char* module, const char* message) {
  try {
    platform::InModule(module, [&] { throw platform::FatalError(message); });
  } catch (const platform::FatalError& error) {
    return error;
  }
  // Reached only if InModule swallowed the error; this message matches no expected report, so the
  // tests using it fail visibly.
  return platform::FatalError("the module let the failure pass");
}

struct ReportCase {
  const char* module;
  const char* message;
  // Starts with the line break and includes the padding: module names are filled to 8 characters,
  // so CONFIG is followed by two spaces and IO by six before " at address ".
  const char* before_address;  // the bytes up to the address
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.module; }

class ReportBytes : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportBytes, MessageModuleAndAddress) {
  const ReportCase& c = GetParam();
  const std::string text = app::FatalReportText(ErrorIn(c.module, c.message));
  const std::string expected = c.before_address;
  // 9 characters for the address (four hex digits, a colon, four more) and 2 for the closing line
  // break. It is an ASSERT because substr below throws if the text is shorter than expected.
  ASSERT_EQ(text.size(), expected.size() + 9 + 2);
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_TRUE(std::regex_match(text.substr(expected.size(), 9), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")))
      << text.substr(expected.size(), 9);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportBytes,
    ::testing::Values(
        ReportCase{"CONFIG", "Disk full", "\r\nDisk full in module CONFIG   at address "},
        ReportCase{"IO", "Illegal function call", "\r\nIllegal function call in module IO       at address "},
        ReportCase{"FINDFILE", "Path not found", "\r\nPath not found in module FINDFILE at address "},
        ReportCase{"CURDRIVE", "Unprintable error", "\r\nUnprintable error in module CURDRIVE at address "},
        ReportCase{"SYSTEM", "Illegal function call",
                   "\r\nIllegal function call in line 0 of module SYSTEM   at address "},
        ReportCase{"CHKDISK", "Disk not ready", "\r\nDisk not ready in line 0 of module CHKDISK  at address "}));

TEST(ReportBytes, DifferentFailuresGiveDifferentAddresses) {
  // The offsets differ by 5 because "File not found" is 5 characters longer than "Disk full". Both
  // cuts begin at the same point, inside " at address ", so only the address can make the two
  // strings differ.
  EXPECT_NE(app::FatalReportText(ErrorIn("CONFIG", "Disk full")).substr(32),
            app::FatalReportText(ErrorIn("CONFIG", "File not found")).substr(37));
}

class FatalReport : public FilesFixture {
 protected:
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  std::ostringstream standard_output;

  // Hands over the fixture's own console, files and stream, so each test can look at all three
  // afterwards.
  int Report(const platform::FatalError& error) {
    return app::ReportFatalError(error, console, files, standard_output);
  }
};

TEST_F(FatalReport, NotInteractiveItGoesToStandardOutputAndWaitsForNoKey) {
  device.SetInteractive(false);
  // Earlier console output, there to show that the report is not added to the echo log behind it.
  console.WriteLine("Brimox Maintenance...");
  const platform::FatalError error = ErrorIn("CONFIG", "Permission denied");
  EXPECT_EQ(Report(error), 1);  // the script holds no key: a read would throw
  EXPECT_EQ(standard_output.str(), app::FatalReportText(error));
  EXPECT_EQ(device.EchoLog(), "Brimox Maintenance...\n");  // not twice on standard output
}

TEST_F(FatalReport, InteractiveItShowsAtTheCursorAndTakesOneFreshKey) {
  device.SetInteractive(true);
  device.Type("x");            // typed before the report: discarded
  device.TypeAt(3.0, "y");     // the answer
  // Leaves the cursor in the middle of row 5, so the report's leading line break has something to
  // do: the text must begin at column 1 of row 6.
  console.Locate(5, 10);
  console.Write("abc");
  const platform::FatalError error = ErrorIn("IO", "Disk full");
  EXPECT_EQ(Report(error), 1);
  const std::string text = app::FatalReportText(error);
  // Drops the line breaks at both ends, 2 characters each, hence 4 less in length.
  const std::string line = text.substr(2, text.size() - 4);
  EXPECT_EQ(test_support::RowText(console.Screen(), 5, 10, 3), "abc");
  EXPECT_EQ(test_support::RowText(console.Screen(), 6, 1, 80), line + std::string(80 - line.size(), ' '));
  EXPECT_EQ(test_support::RowText(console.Screen(), 7, 1, 31), std::string(31, ' '));
  EXPECT_EQ(test_support::RowText(console.Screen(), 8, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(console.CursorRow(), 9);
  // The clock must have reached the "y" at 3.0; had the early "x" been taken as the answer, the
  // call would have returned sooner.
  EXPECT_GE(device.Elapsed(), 3.0);
  // Nothing is left over: "x" was discarded and "y" used up, so no key leaks to whatever reads
  // next.
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(standard_output.str(), "");
}

TEST_F(FatalReport, ScreenOnStandardOutputWithoutKeyboardShowsItThereAndWaitsForNoKey) {
  device.SetInteractive(false);
  device.SetScreenIsStandardOutput(true);
  console.Locate(5, 10);
  console.Write("abc");
  const platform::FatalError error = ErrorIn("CONFIG", "Permission denied");
  EXPECT_EQ(Report(error), 1);  // the script holds no key: a read would throw
  const std::string text = app::FatalReportText(error);
  const std::string line = text.substr(2, text.size() - 4);
  EXPECT_EQ(test_support::RowText(console.Screen(), 6, 1, static_cast<int>(line.size())), line);
  EXPECT_EQ(test_support::RowText(console.Screen(), 8, 1, 31), std::string(31, ' '));
  // The screen already is standard output here, so writing to the stream as well would show the
  // report twice.
  EXPECT_EQ(standard_output.str(), "");
}

// A keyboard that fails while the report awaits its key.
class KeyboardGone : public platform::VirtualConsoleDevice {
 public:
  void WaitForKeys(std::deque<platform::Key>& keys, std::optional<platform::TimePoint> deadline) override {
    // No deadline means a wait that only a key can end, which is the report's wait. Calls with a
    // deadline still go to the scripted device, so the failure cannot strike earlier.
    if (!deadline) throw platform::FatalError("Device I/O error");
    VirtualConsoleDevice::WaitForKeys(keys, deadline);
  }
};

TEST_F(FilesFixture, KeyboardFailingDuringTheWaitStillEndsWithTheReport) {
  KeyboardGone device;
  platform::Console console(device);
  std::ostringstream standard_output;
  EXPECT_EQ(app::ReportFatalError(ErrorIn("CONFIG", "Disk full"), console, files, standard_output), 1);
  // From a fresh screen the line break puts the report on row 2, row 3 stays blank and the prompt
  // is on row 4. The second error, from the keyboard, must not escape or change the status.
  EXPECT_EQ(test_support::RowText(console.Screen(), 4, 1, 31), "Hit any key to return to system");
}

TEST_F(FatalReport, AllFilesAreClosedAndUnfinishedOutputDiscarded) {
  device.SetInteractive(false);
  dir.Write("node1.cfg", "old\r\n");
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.Open("node1.cfg", 2, FileMode::kOutput, Sharing::kExclusive);
  // Output that is never closed properly: the report must drop it, not let "half" replace the old
  // content.
  files.WriteLine(2, "half");
  const std::string before = files.CurrentDirectory();
  EXPECT_EQ(Report(ErrorIn("CONFIG", "Disk full")), app::game::kExitFailure);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_EQ(dir.Read("node1.cfg"), "old\r\n");
  // The exact listing also shows that the abandoned output left no temporary file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"node1.cfg", "player.dat"}));
  EXPECT_EQ(files.CurrentDirectory(), before);
  // A second set of services on the same host and directory; its exclusive open would fail if the
  // first still held player.dat.
  platform::FileServices other(host, dir.Path());
  other.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);  // the lock is gone
}

// The exit status tells cron whether trying again later is right: only a
// file held by a game node (the sharing violation) with nothing changed.
struct StatusCase {
  const char* name;
  int dos_error;
  // Empty means nothing was changed yet; any text rules out status 75.
  const char* already_done;
  int status;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, SeventyFiveOnlyForAHeldFileBeforeAnyChange) {
  platform::FatalError error("Permission denied", GetParam().dos_error);
  error.SetAlreadyDone(GetParam().already_done);
  EXPECT_EQ(app::game::ExitStatusFor(error), GetParam().status);
}

// The first two rows share one error code and differ only in what was already done, which turns 75
// into 1. The other two show that a different code, or none (0), gives 1 even with nothing
// changed.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    ::testing::Values(StatusCase{"HeldByANode", platform::dos_error::kSharingViolation, "", 75},
                      StatusCase{"HeldAfterTheCommit", platform::dos_error::kSharingViolation,
                                 "player.dat was maintained", 1},
                      StatusCase{"WriteProtected", platform::dos_error::kWriteProtected, "", 1},
                      StatusCase{"NoDosError", 0, "", 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ReportBytes, WhatWasAlreadyDoneFollowsOnALineOfItsOwn) {
  platform::FatalError error = ErrorIn("CONFIG", "Permission denied");
  const std::string plain = app::FatalReportText(error);
  error.SetAlreadyDone("player.dat was maintained; not deleted: MAIL\\m2.dat");
  // The extra line comes after the report's own line break and ends with one of its own; the rest
  // of the text is unchanged.
  EXPECT_EQ(app::FatalReportText(error), plain + "player.dat was maintained; not deleted: MAIL\\m2.dat\r\n");
}

TEST_F(FatalReport, InteractiveItShowsWhatWasAlreadyDoneUnderTheReport) {
  device.SetInteractive(true);
  device.TypeAt(1.0, "y");
  platform::FatalError error = ErrorIn("CONFIG", "Disk full");
  error.SetAlreadyDone("player.dat was maintained");
  EXPECT_EQ(Report(error), 1);
  EXPECT_EQ(test_support::RowText(console.Screen(), 2, 1, 9), "Disk full");
  EXPECT_EQ(test_support::RowText(console.Screen(), 3, 1, 25), "player.dat was maintained");
  // One row lower than after a plain report: report on row 2, the added line on row 3, a blank row
  // 4, then the prompt.
  EXPECT_EQ(test_support::RowText(console.Screen(), 5, 1, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace files_test
