// The failures a sysop meets on a real game directory: a folder that is no
// game directory, a missing DATA or MAIL, read-only files. Each ends the run
// with its message and status 1. The maintenance changes nothing at all; the
// reset refuses them before its first step.
#include <gtest/gtest.h>

#include <functional>

#include "app/config_tool.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using game_test::GameDirectory;
using platform::ExtendedKey;
using platform::kEnterKey;
namespace fs = std::filesystem;
namespace scan = platform::scan;

// Runs the config tool against a small game directory that one table row has damaged, and checks
// how the run ends. Each row pairs a way to spoil the directory with an action, the message
// expected in the report and a check of the files. The test lays out the whole game first, spoils
// it, turns the action into menu keys or the /M argument, and then compares the exit status, the
// echoed screen text, the files and the directory the run stopped in. A row without a message is a
// run that must succeed in spite of the damage.
enum class Action { kMenuMaintenance, kUnattendedMaintenance, kReset };

// The first number picks the mail file (1 gives m1.dat), the second counts idle days. Player 2
// matters most: the pass raises 6 to 7, at which the menu maintenance removes the player and so
// needs MAIL and m2.dat. Changing the 6 would take the point out of the missing-MAIL and read-only
// m2.dat rows.
const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 2}};
// The unattended pass also adds a day to each player (0 to 1, 6 to 7, 2 to 3) but removes nobody,
// so three records remain and MAIL is not needed.
const std::string kNewUnattended = game_test::Bytes({{1, 1}, {2, 7}, {3, 3}});

using test_support::MakeReadOnly;

struct FailureCase {
  const char* name;
  Action action;
  // Called once the complete game is laid out, so it may remove, lock or add files without caring
  // what exists yet.
  std::function<void(const GameDirectory&)> spoil;
  // nullptr means the run must end with status 0; otherwise this is the text the report must open
  // with.
  const char* message;
  std::function<void(const GameDirectory&)> check;
  const char* left_in = "";  // the sub-directory the run ends in ("" the game directory)
};

// Lets a failing row be printed by its name; googletest would otherwise dump the bytes of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string Players(const GameDirectory& dir) { return game_test::ReadFile(dir / "player.dat"); }

void RemoveDataAndMail(const GameDirectory& dir) {
  fs::remove_all(dir / "DATA");
  fs::remove_all(dir / "MAIL");
}

// The listing is compared as an exact set, so a run that created DATA, MAIL or maint.tmp before
// refusing would fail here.
void ExpectOnlyThePlayerFile(const GameDirectory& dir) {
  EXPECT_EQ(game_test::Entries(dir.Root()), std::set<std::string>{"player.dat"});
  EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
}

const FailureCase kCases[] = {
    {"ReadOnlyPlayerFileIsRefusedFromTheMenu", Action::kMenuMaintenance,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "player.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       // An exact set again: it proves both that the folders survive and that no maint.tmp was
       // left behind.
       EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}));
       EXPECT_EQ(dir.Mail().size(), 3u);
       EXPECT_TRUE(fs::exists(dir / "DATA" / "dh.dat"));
     }},
    {"ReadOnlyPlayerFileIsRefusedUnattended", Action::kUnattendedMaintenance,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "player.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_FALSE(fs::exists(dir / "maint.tmp"));
     }},
    {"ReadOnlyMaintTmpIsRefused", Action::kUnattendedMaintenance,
     [](const GameDirectory& dir) {
       // The stale file is read-only, so the pass cannot put its own maint.tmp there. It must
       // stop, leaving the old content and player.dat as they were.
       game_test::WriteFile(dir / "maint.tmp", "stale");
       MakeReadOnly(dir / "maint.tmp");
     },
     "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::ReadFile(dir / "maint.tmp"), "stale");
     }},
    // MAIL is looked at when the first player is removed, while the old
    // player.dat still stands.
    {"MissingMailStopsThePassBeforePlayerFileChanges", Action::kMenuMaintenance,
     [](const GameDirectory& dir) { fs::remove_all(dir / "MAIL"); }, "Path not found",
     [](const GameDirectory& dir) { EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers)); }},
    {"MissingMailDoesNotMatterUnattended", Action::kUnattendedMaintenance,
     [](const GameDirectory& dir) { fs::remove_all(dir / "MAIL"); }, nullptr,
     [](const GameDirectory& dir) { EXPECT_EQ(Players(dir), kNewUnattended); }},
    // DATA (for dh.dat) is looked for before anything changes.
    {"MissingDataChangesNothingFromTheMenu", Action::kMenuMaintenance,
     [](const GameDirectory& dir) { fs::remove_all(dir / "DATA"); }, "Path not found",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"MAIL", "player.dat"}));
       EXPECT_EQ(dir.Mail().size(), 3u);
     }},
    // Every mail file to delete is tested before the new player.dat takes
    // its place: a read-only one stops the pass with nothing changed.
    {"ReadOnlyMailFileChangesNothing", Action::kMenuMaintenance,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "MAIL" / "m2.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       // m2.dat belongs to the player who reaches 7 days, so it is the one mail file this pass has
       // to delete. Locking m1.dat or m3.dat would not test the same thing.
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}));
       EXPECT_EQ(dir.Mail().size(), 3u);
       EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "dh.dat"), "history");
     },
     "MAIL"},
    {"ReadOnlyDhChangesNothing", Action::kMenuMaintenance,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "DATA" / "dh.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}));
       EXPECT_EQ(dir.Mail().size(), 3u);
     },
     "DATA"},
    {"ResetWithReadOnlyPlayerFileChangesNothing", Action::kReset,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "player.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       // The reset writes umn.dat as well, so finding the old value shows that it stopped before
       // that step too.
       EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
     }},
    // DATA, MAIL and every file the reset deletes are looked at before its first step.
    {"ResetWithoutDataChangesNothing", Action::kReset,
     [](const GameDirectory& dir) { fs::remove_all(dir / "DATA"); }, "Path not found",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(dir.Mail().size(), 3u);
     }},
    {"ResetWithoutMailChangesNothing", Action::kReset,
     [](const GameDirectory& dir) { fs::remove_all(dir / "MAIL"); }, "Path not found",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
       EXPECT_TRUE(fs::exists(dir / "DATA" / "dh.dat"));
     }},
    {"ResetWithAReadOnlyMailFileChangesNothing", Action::kReset,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "MAIL" / "m3.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
       // Only m3.dat is read-only. That m1.dat and m2.dat are still there shows that the files are
       // tested before the first one is deleted, not one by one along the way.
       EXPECT_EQ(dir.Mail(), (std::set<std::string>{"m1.dat", "m2.dat", "m3.dat"}));
       EXPECT_TRUE(fs::exists(dir / "DATA" / "dh.dat"));
     },
     "MAIL"},
    {"ResetWithAReadOnlyDhChangesNothing", Action::kReset,
     [](const GameDirectory& dir) { MakeReadOnly(dir / "DATA" / "dh.dat"); }, "Path/File access error",
     [](const GameDirectory& dir) {
       EXPECT_EQ(Players(dir), game_test::Bytes(kPlayers));
       EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
       EXPECT_EQ(dir.Mail().size(), 3u);
     },
     "DATA"},
    // Neither DATA nor MAIL: no game directory, whatever else is there.
    {"NotAGameDirectoryFromTheMenu", Action::kMenuMaintenance, RemoveDataAndMail, "Not a game directory",
     ExpectOnlyThePlayerFile},
    {"NotAGameDirectoryUnattended", Action::kUnattendedMaintenance, RemoveDataAndMail, "Not a game directory",
     ExpectOnlyThePlayerFile},
    {"NotAGameDirectoryForTheReset", Action::kReset, RemoveDataAndMail, "Not a game directory",
     ExpectOnlyThePlayerFile},
};

class Failures : public ::testing::TestWithParam<FailureCase> {
 protected:
  GameDirectory dir;
  platform::VirtualConsoleDevice device;
  // Built on device, which must therefore stay declared above it.
  platform::Console console{device};
};

TEST_P(Failures, EndWithTheMessageAndStatusOne) {
  const FailureCase& c = GetParam();
  // Only the row that must succeed goes on to replace player.dat, so the rows that fail do not
  // depend on this trait of the system.
  if (c.message == nullptr) SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.WritePlayers(kPlayers);
  for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  // Has to follow the layout: writing the files afterwards would run into the missing folders or
  // read-only files, or undo the damage.
  c.spoil(dir);

  // The keys count from the top menu entry: one Down reaches the reset, which also wants a "y" to
  // confirm, and two reach the maintenance. The unattended run gets its order from /M below and
  // needs no menu keys.
  switch (c.action) {
    case Action::kMenuMaintenance: device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey}); break;
    case Action::kReset: device.Type({ExtendedKey(scan::kDown), kEnterKey, "y"}); break;
    case Action::kUnattendedMaintenance: break;
  }
  // Timed far behind the menu keys because the report throws away what was typed before it
  // appeared and waits for a fresh key.
  device.TypeAt(1000, "x");  // the report's key
  platform::FileServices files;
  const int status = app::RunConfigTool(c.action == Action::kUnattendedMaintenance ? "/M" : "", console, files);
  if (c.message) {
    EXPECT_EQ(status, 1);
    // The leading line break ties the message to the start of a line, and " in module " to its
    // end, so a longer message that merely contains the text does not pass.
    EXPECT_NE(device.EchoLog().find("\n" + std::string(c.message) + " in module "), std::string::npos)
        << device.EchoLog();
  } else {
    EXPECT_EQ(status, 0);
  }
  c.check(dir);
  // A failure leaves the current directory where the run was when it happened.
  const fs::path game = fs::current_path();
  // The services keep a current directory of their own, while the process stays in the game
  // directory. An empty left_in is handled apart because joining a path with "" adds a trailing
  // separator, and the result would not compare equal to game.
  EXPECT_EQ(fs::path(files.CurrentDirectory()), *c.left_in ? game / c.left_in : game);
}

// The row names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, Failures, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
