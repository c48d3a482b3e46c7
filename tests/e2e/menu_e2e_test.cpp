// ConfigTool in a real terminal: the main screen cell by cell against the
// screen model, the highlight, quitting, signals and suspension, and the
// terminal as sane afterwards as before.
#include <gtest/gtest.h>

#include <fstream>

#include "app/config_tool.h"
#include "app/main_screen.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/e2e/tmux_harness.h"

namespace {

using namespace std::chrono_literals;

class ConfigToolInTmux : public ::testing::Test {
 protected:
  // Runs ConfigTool from a script that records the terminal's settings
  // before and after, and the exit status. The trap keeps the script going
  // after a Ctrl-C (it does not ignore the signal: ConfigTool gets it too).
  void Start() {
    std::ofstream(directory.Path() + "/run.sh") << "trap ':' INT QUIT\n"
                                                << "stty -a > stty.before\n"
                                                << CONFIGTOOL_BINARY << "\n"
                                                << "echo $? > status\n"
                                                << "stty -a > stty.after\n";
    terminal.RunCommand("bash run.sh");
    app::DrawMainScreen(program);
    ASSERT_EQ(terminal.WaitForModel(console.Screen()), "");
  }

  // The key in the terminal, the same move on the model.
  void Move(const std::string& key, int step) {
    program.previous_row = program.selected_row;
    int row = program.selected_row + step;
    row = row < app::kFirstMenuRow ? app::kLastMenuRow : row > app::kLastMenuRow ? app::kFirstMenuRow : row;
    program.selected_row = static_cast<std::int16_t>(row);
    app::MenuHighlight(program);
    terminal.Press({key});
    EXPECT_EQ(terminal.WaitForModel(console.Screen()), "") << "after " << key;
  }

  // Waits for the script to finish; the exit status ConfigTool gave.
  std::string AwaitStatus() {
    terminal.WaitUntil([&](const e2e::Screen&) { return !directory.Read("stty.after").empty(); });
    return directory.Read("status");
  }

  void ExpectTerminalRestored() {
    const std::string before = directory.Read("stty.before");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(directory.Read("stty.after"), before);
  }

  e2e::TemporaryDirectory directory{"menu"};
  e2e::TmuxTerminal terminal{directory.Path()};
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
  app::Program program{console, files};
};

TEST_F(ConfigToolInTmux, MainScreenMatchesTheModelCellByCell) {
  Start();
  const e2e::Screen shown = terminal.Capture();
  EXPECT_EQ(shown.At(11, 26), e2e::ExpectedCell(console.Screen().At(11, 26)));
  EXPECT_EQ(shown.At(11, 26).background, 6);  // the highlight is cyan
  EXPECT_EQ(shown.At(12, 26).background, 4);  // the other items are on blue
  EXPECT_EQ(shown.At(25, 80).background, 0);  // black, never the default
  EXPECT_FALSE(shown.cursor_visible);
}

TEST_F(ConfigToolInTmux, HighlightMovesAndWraps) {
  Start();
  Move("Down", +1);
  Move("Down", +1);
  Move("Up", -1);
  Move("Up", -1);
  Move("Up", -1);  // from the first item to "Quit Config"
  Move("Down", +1);  // and back
}

TEST_F(ConfigToolInTmux, QuitLeavesTheFrameAndThePromptAtRow16) {
  Start();
  Move("Up", -1);
  terminal.Press({"Enter"});
  EXPECT_EQ(AwaitStatus(), "0\n");
  ExpectTerminalRestored();

  // The model of the whole run, from the same keys.
  platform::VirtualConsoleDevice script;
  platform::Console run(script);
  script.Type({platform::ExtendedKey(platform::scan::kUp), platform::kEnterKey});
  ASSERT_EQ(app::RunConfigTool("", run, files), 0);

  ASSERT_TRUE(terminal.WaitUntil([](const e2e::Screen& s) {
    return s.RowText(16).rfind(std::string(e2e::TmuxTerminal::kPrompt), 0) == 0;
  })) << terminal.Capture().RowText(16);
  const e2e::Screen shown = terminal.Capture();
  for (int row = 1; row <= 15; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(shown.At(row, column), e2e::ExpectedCell(run.Screen().At(row, column)))
          << "row " << row << " column " << column;
  EXPECT_EQ(shown.At(16, 1).foreground, -1);  // colours reset
  EXPECT_EQ(shown.At(16, 1).background, -1);
  EXPECT_TRUE(shown.cursor_visible);
  EXPECT_EQ(shown.cursor_row, 16);
}

struct SignalCase {
  const char* name;  // test names carry no backslash: ctest would split them there
  const char* key;
  const char* status;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalKeys : public ConfigToolInTmux, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalKeys, EndTheRunAndRestoreTheTerminal) {
  Start();
  terminal.Press({GetParam().key});
  EXPECT_EQ(AwaitStatus(), GetParam().status);
  ExpectTerminalRestored();
  EXPECT_TRUE(terminal.Capture().cursor_visible);
}

INSTANTIATE_TEST_SUITE_P(Table, SignalKeys,
                         ::testing::Values(SignalCase{"CtrlC", "C-c", "130\n"},
                                           SignalCase{"CtrlBackslash", "C-\\", "131\n"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ConfigToolInTmux, SuspendHandsTheTerminalBackAndResumeRepaints) {
  Start();
  Move("Down", +1);
  terminal.Press({"C-z"});
  ASSERT_TRUE(terminal.WaitUntil([](const e2e::Screen& s) {
    for (int row = 1; row <= s.Rows(); ++row)
      if (s.RowText(row).find("Stopped") != std::string::npos) return true;
    return false;
  }));
  terminal.RunCommand("stty -a > stty.stopped; clear; fg");
  EXPECT_EQ(terminal.WaitForModel(console.Screen()), "");
  EXPECT_EQ(directory.Read("stty.stopped"), directory.Read("stty.before"));
  Move("Down", +1);  // the keyboard works again
  terminal.Press({"Up", "Up", "Up", "Enter"});
  EXPECT_EQ(AwaitStatus(), "0\n");
  ExpectTerminalRestored();
}

TEST_F(ConfigToolInTmux, SmallTerminalShowsANoticeUntilEnlarged) {
  Start();
  terminal.Resize(60, 20);
  EXPECT_TRUE(terminal.WaitUntil(
      [](const e2e::Screen& s) { return s.RowText(1).find("Please enlarge the terminal") != std::string::npos; }));
  terminal.Press({"Down"});  // not for a screen nobody sees
  terminal.Resize(80, 25);
  EXPECT_EQ(terminal.WaitForModel(console.Screen()), "");
  Move("Down", +1);
}

TEST_F(ConfigToolInTmux, LargerTerminalShowsTheScreenAtTheTopLeft) {
  terminal.Resize(100, 30);
  Start();
  const e2e::Screen shown = terminal.Capture();
  EXPECT_EQ(shown.At(11, 26), e2e::ExpectedCell(console.Screen().At(11, 26)));
  EXPECT_EQ(shown.At(26, 1).glyph, " ");
  Move("Down", +1);
}

}  // namespace
