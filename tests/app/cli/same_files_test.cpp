// The dry run changes no byte of any file, and `maintain` leaves the files
// that /M (or, with --menu-rules, the menu's maintenance) leaves from the
// same start: the command and the console share one pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/config_tool.h"
#include "platform/files/file_services.h"
#include "platform/console/keys.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/cli/cli_harness.h"
#include "tests/support/system_traits.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using platform::ExtendedKey;
using platform::kEnterKey;
namespace scan = platform::scan;

// One starting state for both suites. lay_out writes into whatever Game it is given and keeps
// nothing, so one Start can fill several directories with the same files.
struct Start {
  const char* label;
  std::function<void(const Game&)> lay_out;
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.label; }

// Writes mail for each record, so a case that needs a mail file missing or renamed has to change
// it after this call.
void Players(const Game& game, const std::vector<game_test::Player>& players) {
  game.Write("player.dat", game_test::Bytes(players));
  for (const auto& p : players) game.WriteMail(p.mail_file_no);
  game.Write("DATA/dh.dat", "history");
  game.Write("DATA/umn.dat", " 3 \r\n");
}

const std::vector<Start> kStarts = {
    {"some idle players", [](const Game& g) { Players(g, {{1, 0}, {2, 6}, {3, 20}, {4, 13}, {5, 2}}); }},
    {"a record keeps slots", [](const Game& g) { Players(g, {{1, 30}, {2, 6}, {3, 0, 'Y'}, {4, 13}}); }},
    {"a trailing partial record",
     [](const Game& g) {
       // The whole records stay as Players wrote them; seven bytes follow the last one.
       Players(g, {{1, 0}, {2, 8}});
       g.Write("player.dat", g.Read("player.dat") + "partial");
     }},
    {"a maint.tmp left behind",
     [](const Game& g) {
       // The leftover file holds a record 9 that player.dat lacks, so its content can be told from
       // the two real records.
       Players(g, {{1, 0}, {2, 15}});
       g.Write("maint.tmp", game_test::Bytes({{9, 9}}));
     }},
    {"no player.dat", [](const Game&) {}},
    {"mail of removed players missing, a name in capitals",
     [](const Game& g) {
       Players(g, {{1, 0}, {2, 9}, {3, 9}});
       fs::remove(g / "MAIL/m2.dat");
       // Where file names are case sensitive, the name m3.dat no longer exists after this; only a
       // search that ignores case finds the mail of player 3.
       fs::rename(g / "MAIL/m3.dat", g / "MAIL/M3.DAT");
     }},
};

class DryRun : public ::testing::TestWithParam<Start> {};

TEST_P(DryRun, ChangesNoByteOfAnyFile) {
  for (const char* rules : {"", "--menu-rules"}) {
    SCOPED_TRACE(*rules ? rules : "the rules of /M");
    // Built inside the loop, so the second set of rules does not start from what the first run
    // left.
    Game game({}, false);
    GetParam().lay_out(game);
    const Tree before = game.Picture();
    std::vector<std::string> arguments{"maintain", "--dry-run"};
    // Left out when empty, since an empty string would still reach the program as a word of its
    // own.
    if (*rules) arguments.push_back(rules);
    const Result run = game.Configtool(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(game.Picture(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DryRun, ::testing::ValuesIn(kStarts));

// The console's run in this process, on its virtual clock: /M, or the menu's
// "Result Daily Maintenance" and then "Quit Config".
void RunConsole(const Game& game, bool from_menu) {
  platform::VirtualConsoleDevice device;
  if (from_menu) {
    device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
    device.TypeAt(1000, ExtendedKey(scan::kDown));
    device.TypeAt(1000, kEnterKey);
  }
  platform::Console console(device);
  platform::FileServices files(platform::host::RealHost(), game.Path());
  // ASSERT_EQ needs a function that returns void, and on failure it leaves only this one; the
  // caller still goes on to compare the directories.
  ASSERT_EQ(app::RunConfigTool(from_menu ? "" : "/M", console, files), 0) << device.EchoLog();
}

class SameFiles : public ::testing::TestWithParam<Start> {};

TEST_P(SameFiles, MaintainLeavesWhatTheConsoleLeaves) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  for (const bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "--menu-rules and the menu" : "maintain and /M");
    // Two directories with the same start, so that neither pass works on files the other has
    // already changed.
    Game command({}, false), console({}, false);
    GetParam().lay_out(command);
    GetParam().lay_out(console);
    std::vector<std::string> arguments{"maintain"};
    if (menu) arguments.push_back("--menu-rules");
    const Result run = command.Configtool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    RunConsole(console, menu);
    EXPECT_EQ(command.Picture(), console.Picture());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SameFiles, ::testing::ValuesIn(kStarts));

}  // namespace
}  // namespace cli_test
