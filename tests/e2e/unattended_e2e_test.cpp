// The unattended run (/M) started in a terminal: the screen is standard
// output's, so a terminal there shows the screen even with standard input
// elsewhere; a terminal too small for the screen shows the texts as lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "app/config_tool.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/e2e/tmux_harness.h"

namespace {

// The first row that holds `text` (0: none), or the last one.
int RowHolding(const e2e::Screen& screen, std::string_view text, bool last = false) {
  int found = 0;
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowText(row).find(text) == std::string::npos) continue;
    found = row;
    if (!last) break;
  }
  return found;
}

TEST(UnattendedInATerminal, InputFromDevNullStillDrawsTheScreen) {
  e2e::TemporaryDirectory directory("unattended");
  directory.MakeGameDirectory();
  e2e::TmuxTerminal terminal(directory.Path());
  ASSERT_EQ(e2e::RunInTerminal(terminal, directory, std::string(CONFIGTOOL_BINARY) + " /M < /dev/null"), "0\n");

  // The model of the same run, in a game directory of its own.
  e2e::TemporaryDirectory model_directory("unattended-model");
  model_directory.MakeGameDirectory();
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  platform::FileServices files(platform::host::RealHost(), model_directory.Path());
  ASSERT_EQ(app::RunConfigTool("/M", console, files), 0);

  const e2e::Screen shown = terminal.Capture();
  for (int row : {1, 2, 4, 5})
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(shown.At(row, column), e2e::ExpectedCell(console.Screen().At(row, column)))
          << "row " << row << " column " << column;
  EXPECT_EQ(shown.RowText(3).rfind("Performing Daily Maintenance for ", 0), 0u) << shown.RowText(3);
  EXPECT_EQ(shown.At(3, 1).foreground, 15);
}

// With no keyboard the report awaits no key; it stands on the screen where
// the run had come to, as standard output shows it there.
TEST(UnattendedInATerminal, FatalErrorWithInputFromDevNullIsShownAndAwaitsNoKey) {
  e2e::TemporaryDirectory directory("unattended-fatal");
  directory.MakeGameDirectory();
  ASSERT_EQ(mkdir((directory.Path() + "/player.dat").c_str(), 0755), 0);
  e2e::TmuxTerminal terminal(directory.Path());
  EXPECT_EQ(e2e::RunInTerminal(terminal, directory, std::string(CONFIGTOOL_BINARY) + " /M < /dev/null"), "1\n");
  const e2e::Screen shown = terminal.Capture();
  EXPECT_EQ(RowHolding(shown, "Hit any key"), 0);
  const int report = RowHolding(shown, " in module ");
  EXPECT_EQ(report, RowHolding(shown, "Performing Daily Maintenance for ") + 2);
  EXPECT_EQ(shown.RowText(report).rfind("Path/File access error in module ", 0), 0u) << shown.RowText(report);
}

// A job in the background has the terminal's output but not the terminal: it
// neither stops to take the terminal's modes nor draws over the shell.
TEST(UnattendedInATerminal, BackgroundJobWritesLinesAndDoesNotStop) {
  e2e::TemporaryDirectory directory("unattended-background");
  directory.MakeGameDirectory();
  e2e::TmuxTerminal terminal(directory.Path());
  terminal.RunCommand(std::string(e2e::TmuxTerminal::kConfigTool) + " /M < /dev/null & wait $!; echo $? > status");
  ASSERT_TRUE(terminal.WaitUntil([&](const e2e::Screen&) { return !directory.Read("status").empty(); }))
      << "the job stopped";
  EXPECT_EQ(directory.Read("status"), "0\n");
  const e2e::Screen shown = terminal.Capture();
  EXPECT_NE(shown.RowText(1).find("/M < /dev/null &"), std::string::npos) << "the command stays: no screen";
  const int title = RowHolding(shown, "Brimox Maintenance...");
  ASSERT_GT(title, 1);
  EXPECT_EQ(shown.At(title, 1).foreground, -1) << "plain lines, not the screen's colours";
  EXPECT_GT(RowHolding(shown, "Maintenance complete..."), title);
}

TEST(UnattendedInATerminal, SmallTerminalShowsTheTextsAsLines) {
  e2e::TemporaryDirectory directory("unattended-small");
  directory.MakeGameDirectory();
  e2e::TmuxTerminal terminal(directory.Path(), 60, 20);
  ASSERT_EQ(e2e::RunInTerminal(terminal, directory, CONFIGTOOL_BINARY " /M"), "0\n");
  const e2e::Screen shown = terminal.Capture();
  EXPECT_EQ(RowHolding(shown, "Please enlarge"), 0);
  const int title = RowHolding(shown, "Brimox Maintenance...");
  const int start = RowHolding(shown, "Performing Daily Maintenance for ");
  const int complete = RowHolding(shown, "Maintenance complete...");
  ASSERT_GT(title, 0);
  EXPECT_EQ(start, title + 2);
  EXPECT_EQ(complete, start + 2);
  EXPECT_EQ(shown.RowText(title).rfind("Brimox Maintenance...", 0), 0u) << "lines start in column 1";
  EXPECT_GT(RowHolding(shown, std::string(e2e::TmuxTerminal::kPrompt), true), complete) << "the prompt after the lines";
}

}  // namespace
