// The two maintenance screens: the menu's rows 18 and 19, the unattended
// run's cleared screen, the waits, and what the menu does afterwards.
#include <gtest/gtest.h>

#include "app/actions.h"
#include "app/config_tool.h"
#include "app/game/run_log.h"
#include "app/main_screen.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/host/host.h"
#include "platform/testing/virtual_wall_clock.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/snapshot_console_device.h"
#include "tests/support/screen_text.h"
#include "tests/support/system_traits.h"

namespace {

using platform::AttributeOf;
using platform::ExtendedKey;
using platform::kEnterKey;
using test_support::RowHasAttribute;
using test_support::RowText;
namespace scan = platform::scan;

// The wait is 18 ticks of the PC timer at 18.2 a second, about 0.989 seconds.
constexpr double kOneSecondWait = 18 / 18.2;

class MaintenanceScreen : public ::testing::Test {
 protected:
  // Fixes the date that the screens print as 12-04-2026.
  MaintenanceScreen() { device.SetToday({2026, 12, 4}); }
  // The menu drawn and "Run Daily Maintenance" highlighted, as Enter finds it.
  app::Program MenuOnMaintenance() {
    app::Program program{console, files};
    app::DrawMainScreen(program);
    program.previous_row = 11;
    // Row 13 is the third item. Row 11, highlighted by DrawMainScreen, has to be named as the
    // previous one so that it is painted plain again.
    program.selected_row = 13;
    app::MenuHighlight(program);
    return program;
  }
  game_test::GameDirectory dir;
  test_support::SnapshotConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
};

TEST_F(MaintenanceScreen, MenuVariantWritesBothRowsThenClearsThem) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  app::Program program = MenuOnMaintenance();
  const platform::ScreenModel before = console.Screen();
  app::DailyMaintenance(program);

  // One wait comes before the pass and one after it. The device keeps the screen as it was at
  // each, which is how texts that are erased later can still be checked.
  ASSERT_GE(device.Waits().size(), 2u);
  const platform::ScreenModel& first = device.Waits().front();  // the wait before the pass
  EXPECT_EQ(RowText(first, 18, 18, 43), "Performing Daily Maintenance for 12-04-2026");
  EXPECT_TRUE(RowHasAttribute(first, 18, 18, 33, AttributeOf(15, 0)));
  // The words before the date take 33 columns from column 18, so the date in its own colour starts
  // in column 51.
  EXPECT_TRUE(RowHasAttribute(first, 18, 51, 10, AttributeOf(11, 0)));
  EXPECT_EQ(RowText(first, 19), std::string(80, ' ')) << "nothing on row 19 before the pass";
  const platform::ScreenModel& second = device.Waits().back();  // the wait after it
  EXPECT_EQ(RowText(second, 19, 28, 23), "Maintenance complete...");
  EXPECT_TRUE(RowHasAttribute(second, 19, 28, 23, AttributeOf(15, 0)));
  EXPECT_EQ(RowText(second, 19, 1, 27), std::string(27, ' '));

  const platform::ScreenModel& after = console.Screen();
  EXPECT_EQ(RowText(after, 18), std::string(80, ' '));
  EXPECT_EQ(RowText(after, 19), std::string(80, ' '));
  // The clearing blanks reach a little past the text: 47 cells for 43 characters in row 18, and 25
  // for 23 in row 19. They leave white on black behind, an attribute that still shows how far the
  // clearing went.
  EXPECT_TRUE(RowHasAttribute(after, 18, 18, 47, AttributeOf(15, 0)));
  EXPECT_TRUE(RowHasAttribute(after, 19, 28, 25, AttributeOf(15, 0)));
  for (int row = 1; row <= 17; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(after.At(row, column), before.At(row, column)) << "row " << row << " column " << column;
  EXPECT_EQ(after.Row(), 20);
  EXPECT_EQ(after.Column(), 1);
  EXPECT_NEAR(device.Elapsed(), 2 * kOneSecondWait, 1e-6);
  // The pass also ran without a dh.dat to delete and did not create one.
  EXPECT_FALSE(game_test::fs::exists(dir / "DATA" / "dh.dat"));
}

TEST_F(MaintenanceScreen, MenuVariantDeletesDh) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  game_test::WriteFile(dir / "DATA" / "dh.dat", "x");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 1 \r\n");
  app::Program program = MenuOnMaintenance();
  app::DailyMaintenance(program);
  EXPECT_EQ(game_test::Entries(dir / "DATA"), std::set<std::string>{"umn.dat"});
}

TEST_F(MaintenanceScreen, MenuVariantFindsUpperCaseDataAndDh) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  game_test::Respell(dir / "DATA", dir / "Data");
  game_test::WriteFile(dir / "Data" / "DH.DAT", "x");
  app::Program program = MenuOnMaintenance();
  app::DailyMaintenance(program);
  EXPECT_EQ(game_test::Entries(dir / "Data"), std::set<std::string>{});
  // No player file was written beforehand, so the player.dat listed here comes from the pass
  // itself. Data keeps its spelling, and no second DATA appears beside it.
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"Data", "MAIL", "player.dat"}));
}

// Enter cuts the first wait short and stays waiting: the second wait runs
// its full second, and the menu reads that Enter and runs the pass again.
TEST_F(MaintenanceScreen, EnterDuringTheWaitRunsMaintenanceAgain) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.WritePlayers({{1, 0}});
  // Two Downs lead from row 11 to row 13 and Enter starts the first pass at time 0. The Enter at
  // 0.5 ends its first wait, the second wait lasts until about 1.49, and the repeated pass with
  // two full waits is over near 3.47. The keys at 100 therefore arrive when the menu is idle
  // again.
  device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
  device.TypeAt(0.5, kEnterKey);
  device.TypeAt(100, ExtendedKey(scan::kDown));
  device.TypeAt(100, kEnterKey);  // Quit
  EXPECT_EQ(app::RunConfigTool("", console, files), 0);
  // Each pass adds one idle day, so 0 becomes 2.
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 2}})) << "two passes";
  EXPECT_NEAR(device.Elapsed(), 100, 1e-6);
  // Down after the second pass reached "Quit Config": the highlight had
  // stayed on the maintenance item.
  const platform::ScreenModel& s = console.Screen();
  // Row 14 has the highlight colours and row 13 the plain ones. One Down was enough, so the menu
  // had not jumped back to its first item.
  EXPECT_TRUE(RowHasAttribute(s, 14, 26, 28, AttributeOf(11, 3)));
  EXPECT_TRUE(RowHasAttribute(s, 13, 26, 28, AttributeOf(15, 1)));
}

TEST_F(MaintenanceScreen, KeyDuringTheFirstWaitEndsItEarly) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  device.TypeAt(0.25, "x");
  app::Program program = MenuOnMaintenance();
  app::DailyMaintenance(program);
  // The key ends the first wait at 0.25. Though it is still in the buffer, it does not shorten the
  // second wait, and the total is about 1.24 seconds.
  EXPECT_NEAR(device.Elapsed(), 0.25 + kOneSecondWait, 1e-6);
  EXPECT_EQ(console.PollKey(), "x") << "the key stays in the keyboard buffer";
}

TEST_F(MaintenanceScreen, UnattendedRunClearsTheScreenAndEnds) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // Six idle days become seven in this pass, well under the unattended limit of 14, so the player
  // and the mail file must both survive.
  dir.WritePlayers({{1, 6}});
  dir.WriteMail(1);
  game_test::WriteFile(dir / "DATA" / "dh.dat", "x");
  // The switch is accepted in lower case here and in upper case in the test of the skipped run.
  EXPECT_EQ(app::RunConfigTool("/m", console, files), 0);

  const platform::ScreenModel& s = console.Screen();
  EXPECT_EQ(RowText(s, 1, 1, 21), "Brimox Maintenance...");
  EXPECT_TRUE(RowHasAttribute(s, 1, 1, 21, AttributeOf(14, 0)));
  EXPECT_EQ(RowText(s, 2), std::string(80, ' '));
  EXPECT_EQ(RowText(s, 3, 1, 44), "Performing Daily Maintenance for 12-04-2026 ");
  EXPECT_TRUE(RowHasAttribute(s, 3, 1, 33, AttributeOf(15, 0)));
  EXPECT_TRUE(RowHasAttribute(s, 3, 34, 10, AttributeOf(11, 0)));
  EXPECT_EQ(RowText(s, 4), std::string(80, ' '));
  EXPECT_EQ(RowText(s, 5, 1, 24), "Maintenance complete... ");
  EXPECT_TRUE(RowHasAttribute(s, 5, 1, 23, AttributeOf(15, 0)));
  // The last line written is three blanks in the start-up colours. They cannot be seen as text,
  // but the attribute and the end of the echo log show them, and the cursor ends in row 7.
  EXPECT_TRUE(RowHasAttribute(s, 6, 1, 3, AttributeOf(7, 0)));
  EXPECT_EQ(RowText(s, 7), std::string(80, ' '));
  EXPECT_EQ(s.Row(), 7);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_TRUE(RowHasAttribute(s, 10, 1, 80, AttributeOf(7, 0))) << "cleared in the start-up colours";
  EXPECT_NEAR(device.Elapsed(), 2 * kOneSecondWait, 1e-6);
  EXPECT_EQ(device.EchoLog(),
            "Brimox Maintenance...\n\nPerforming Daily Maintenance for 12-04-2026\n\nMaintenance complete...\n   \n");

  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 7}})) << "idle limit 14";
  EXPECT_TRUE(game_test::fs::exists(dir / "MAIL" / "m1.dat"));
  EXPECT_TRUE(game_test::fs::exists(dir / "DATA" / "dh.dat")) << "only the menu's pass deletes dh.dat";
}

// The log records a pass today: /M shows why it does nothing and ages no
// one; the menu's pass, started by hand, runs all the same, and both runs
// are in the log.
TEST_F(MaintenanceScreen, UnattendedRunIsSkippedOnADayWithAPassTheMenuNever) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.WritePlayers({{1, 3}});
  platform::VirtualWallClock clock({2026, 12, 4, 0, 5, 0, 60});
  // The log has a wall clock of its own, separate from the console device's date and time. Both
  // are set to 4 December, so the screen and the log agree on the day.
  app::game::RunLog log(platform::host::RealHost(), dir.Root().string(), clock);
  app::game::RunEntry pass;
  pass.action = "maintain";
  pass.outcome = app::game::kOutcomeDone;
  // Stamped 00:05 by the clock. Moving it to 06:00 afterwards keeps the date, so the /M run finds
  // this entry as today's pass.
  log.Record(pass);
  clock.Set({2026, 12, 4, 6, 0, 0, 60});
  EXPECT_EQ(app::RunConfigTool("/M", console, files, &log), 0);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 3}}));
  const platform::ScreenModel& s = console.Screen();
  EXPECT_EQ(RowText(s, 1, 1, 21), "Brimox Maintenance...");
  // The time and the action in brackets come from the logged entry, not from the run that is being
  // skipped.
  EXPECT_EQ(RowText(s, 3, 1, 57), "Daily Maintenance already done today at 00:05 (maintain) ");
  EXPECT_EQ(RowText(s, 5, 1, 43), "Skipped: maintain --again runs it anyway...");
  EXPECT_EQ(device.Elapsed(), 0) << "nothing done, nothing waited for";

  // The second run uses the same console, files and log, so it meets the same record of today's
  // pass and must go ahead in spite of it.
  device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
  device.TypeAt(100, ExtendedKey(scan::kDown));
  device.TypeAt(100, kEnterKey);  // Quit
  EXPECT_EQ(app::RunConfigTool("", console, files, &log), 0);
  // Three idle days became four: the menu's pass counted once and the skipped run not at all.
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), game_test::Bytes({{1, 4}}));
  const std::vector<app::game::RunEntry> entries = log.Entries();
  // The pass recorded by hand, the skipped /M and the menu's pass, in that order. A skipped run is
  // logged too.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].action, "/M");
  EXPECT_EQ(entries[1].outcome, "skipped");
  EXPECT_EQ(entries[2].action, "menu: daily maintenance");
  EXPECT_EQ(entries[2].outcome, "done");
  // The wall clock still says 06:00 although the console device has gone on to 100 seconds; the
  // entry's time follows the log's clock.
  EXPECT_EQ(entries[2].time, "2026-12-04T06:00:00+01:00");
}

}  // namespace
