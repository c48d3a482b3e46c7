// One whole node setup with the real binary in a real terminal: the panel
// cell by cell against the screen model of the same keys, a name typed in
// UTF-8 stored in code page 437, and the bytes of node<N>.cfg.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/main_screen.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/host/host.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/e2e/tmux_harness.h"

namespace {

// What the user types, once for the terminal (UTF-8) and once for the model
// (the code page 437 byte that the terminal's decoder makes of it).
struct Entry {
  std::string typed;
  std::string model;
};

const std::vector<Entry> kEntries = {
    {"3", "3"},
    {"C:\\BBS\\DOOR.SYS", "C:\\BBS\\DOOR.SYS"},
    {"  Caf\xC3\xA9 Brimox   ", "  Caf\x82 Brimox   "},
    {"Jos\xC3\xA9", "Jos\x82"},
    {"M\xC3\xBCller", "M\x81ller"},
};

// The run the binary makes, on the in-memory console, in the same game directory.
struct ConsoleModel {
  explicit ConsoleModel(const std::string& game) : files(platform::host::RealHost(), game) {}
  platform::VirtualConsoleDevice device;
  platform::Console console{device};
  platform::FileServices files;
  app::Program program{console, files};
};

TEST(NodeSetupInTmux, WholeDialogueOnTheTerminalAndInTheFile) {
  e2e::TemporaryDirectory directory("nodesetup");
  directory.MakeGameDirectory();
  e2e::TmuxTerminal terminal(directory.Path());
  std::ofstream(directory.Path() + "/run.sh") << CONFIGTOOL_BINARY << "\necho $? > status\n";
  terminal.RunCommand("bash run.sh");

  // The model: the same keys on the in-memory console, up to the last
  // answer typed and not yet ended with Enter.
  ConsoleModel model(directory.Path());
  auto& [device, console, files, program] = model;
  app::DrawMainScreen(program);
  ASSERT_EQ(terminal.WaitForModel(console.Screen()), "") << "the main screen";

  terminal.Press({"Enter"});  // Setup BBS Nodes
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    for (char c : kEntries[i].model) device.Type(platform::CharacterKey(c));
    terminal.Type(kEntries[i].typed);
    if (i + 1 < kEntries.size()) {
      device.Type(platform::kEnterKey);
      terminal.Press({"Enter"});
    }
  }
  EXPECT_THROW(app::NodeSetup(program), platform::ScriptExhausted);
  ASSERT_EQ(terminal.WaitForModel(console.Screen()), "") << "the panel with every answer typed";

  // Enter ends the last answer; after the closing wait the main screen is
  // drawn afresh and the file is there.
  terminal.Press({"Enter"});
  platform::Console fresh(device);
  app::Program after{fresh, files};
  app::DrawMainScreen(after);
  ASSERT_EQ(terminal.WaitForModel(fresh.Screen()), "") << "the main screen again";
  EXPECT_EQ(directory.Read("node3.cfg"), "C:\\BBS\\DOOR.SYS\r\n  Caf\x82 Brimox\r\nJos\x82\r\nM\x81ller\r\n");

  terminal.Press({"Up", "Enter"});  // Quit Config
  ASSERT_TRUE(terminal.WaitUntil([&](const e2e::Screen&) { return !directory.Read("status").empty(); }));
  EXPECT_EQ(directory.Read("status"), "0\n");
}

// The pictures that code page 437 shows for CR, Esc, Backspace, Tab and DEL,
// pasted into an answer: text the answer refuses, never those keys.
TEST(NodeSetupInTmux, PastedPicturesOfControlCodesAreRefusedNotKeys) {
  e2e::TemporaryDirectory directory("pastedglyphs");
  directory.MakeGameDirectory();
  e2e::TmuxTerminal terminal(directory.Path());
  terminal.RunCommand(e2e::TmuxTerminal::kConfigTool);

  ConsoleModel model(directory.Path());
  auto& [device, console, files, program] = model;
  app::DrawMainScreen(program);
  ASSERT_EQ(terminal.WaitForModel(console.Screen()), "") << "the main screen";

  terminal.Press({"Enter"});  // Setup BBS Nodes
  terminal.Type("3");
  // The eighth note, left arrow, inverse bullet, circle and house.
  terminal.Paste("\xE2\x99\xAA\xE2\x86\x90\xE2\x97\x98\xE2\x97\x8B\xE2\x8C\x82");
  terminal.Type("4");
  device.Type({"3", platform::TypedControlCharacter('\r'), platform::TypedControlCharacter('\x1b'),
               platform::TypedControlCharacter('\b'), platform::TypedControlCharacter('\t'),
               platform::TypedControlCharacter('\x7f'), "4"});
  EXPECT_THROW(app::NodeSetup(program), platform::ScriptExhausted);
  EXPECT_EQ(device.Bells(), 5);
  ASSERT_EQ(terminal.WaitForModel(console.Screen()), "") << "the node number 34, still being edited";

  terminal.Press({"C-c"});
}

}  // namespace
