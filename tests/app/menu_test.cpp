/*
 * Checks which command tails count as the maintenance switch, and how the ConfigTool menu reacts
 * to keys. Each menu test queues keys on a virtual device, runs the tool with an empty tail so
 * that the menu opens, and then inspects the screen or the device. When the queued keys run out
 * while the menu still waits, the run ends in ScriptExhausted, which two of the tests use as proof
 * that no key left the menu.
 */
#include <gtest/gtest.h>

#include "app/config_tool.h"
#include "app/game/command_tail.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/support/screen_text.h"

namespace {

using platform::ExtendedKey;
using platform::kEnterKey;
namespace scan = platform::scan;

struct TailCase {
  const char* tail;
  bool maintenance;
};

void PrintTo(const TailCase& c, std::ostream* os) { *os << '"' << c.tail << '"'; }

class CommandTail : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, OnlySlashMAloneRunsMaintenance) {
  EXPECT_EQ(app::game::IsMaintenanceSwitch(GetParam().tail), GetParam().maintenance) << '"' << GetParam().tail << '"';
}

// Blanks before the switch are skipped but a tab is not, and nothing may follow the letter: "
// /m" counts, "/M " does not.
INSTANTIATE_TEST_SUITE_P(Table, CommandTail,
                         ::testing::Values(TailCase{"/M", true}, TailCase{"/m", true}, TailCase{"   /m", true},
                                           TailCase{"", false}, TailCase{"/M ", false}, TailCase{"/MX", false},
                                           TailCase{"-M", false}, TailCase{"/", false}, TailCase{"M", false},
                                           TailCase{"\t/M", false}));

class Menu : public ::testing::Test {
 protected:
  int Run() { return app::RunConfigTool("", console, files); }
  // Returns the one highlighted row, 0 for none and -1 for several; -1 is nonzero, so further
  // matches keep it at -1.
  int HighlightedRow() {
    int found = 0;
    for (int row = 11; row <= 14; ++row)
      if (test_support::RowHasAttribute(console.Screen(), row, 26, 28, 0x3B)) found = found ? -1 : row;
    return found;
  }
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
};

TEST_F(Menu, QuitLeavesTheFrameAndTheCursorOnRow16) {
  device.Type({ExtendedKey(scan::kUp), kEnterKey});  // Up from the first item wraps to Quit
  EXPECT_EQ(Run(), 0);
  const auto& s = console.Screen();
  EXPECT_EQ(HighlightedRow(), 14);
  EXPECT_EQ(s.Row(), 16);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(test_support::RowText(s, 15, 1, 3), "   ");
  EXPECT_TRUE(test_support::RowHasAttribute(s, 15, 1, 3, 0x07));
  EXPECT_EQ(s.At(15, 25).glyph, 0xB3) << "the panel is not cleared";
}

TEST_F(Menu, DownWrapsAndOtherKeysChangeNothing) {
  // Three Downs go from row 11 to 14, x and Left do nothing, and the last Down wraps to 11.
  device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), "x",
               ExtendedKey(scan::kLeft), ExtendedKey(scan::kDown)});
  EXPECT_THROW(Run(), platform::ScriptExhausted);  // still waiting in the menu
  EXPECT_EQ(HighlightedRow(), 11);
}

TEST_F(Menu, IgnoredKeysLeaveTheScreenAsItWas) {
  device.Type({ExtendedKey(scan::kDown)});
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  // A copy of the screen after one Down, the state the second run must still show after the same
  // Down and the ignored keys.
  const platform::ScreenModel before = console.Screen();

  platform::VirtualConsoleDevice other_device;
  platform::Console other{other_device};
  other_device.Type({ExtendedKey(scan::kDown), "x", " ", platform::kEscKey, platform::kTabKey, "\n",
                     platform::kBackspaceKey, ExtendedKey(scan::kLeft), ExtendedKey(scan::kRight),
                     ExtendedKey(scan::kHome), ExtendedKey(scan::kF1), ExtendedKey(scan::kPageDown),
                     std::string(1, '\0')});
  EXPECT_THROW(app::RunConfigTool("", other, files), platform::ScriptExhausted);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(other.Screen().At(row, column), before.At(row, column)) << row << "," << column;
  EXPECT_EQ(other.Screen().Row(), before.Row());
  EXPECT_EQ(other.Screen().Column(), before.Column());
}

TEST_F(Menu, IdleMenuSleepsInsteadOfPolling) {
  device.TypeAt(600, ExtendedKey(scan::kUp));
  // Both keys come due at 600 on the virtual clock, so a menu that presented on every poll would
  // go far over the limit.
  device.TypeAt(600, kEnterKey);
  EXPECT_EQ(Run(), 0);
  EXPECT_LT(device.Presents(), 10) << "each empty poll beyond the first must wait for a key";
}

}  // namespace
