// The game directory on a network share, through the host double: every
// action that changes the game is refused before it changes anything where
// the file system does not carry the nodes' locks, and a pass whose replace
// fails after the system took player.dat's name away still leaves the new
// player.dat in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config_tool.h"
#include "platform/console/keys.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using platform::ExtendedKey;
using platform::kEnterKey;
using platform::host::FileSystemFacts;
using platform::host::FileSystemKind;
namespace scan = platform::scan;

enum class Action { kNodeSetup, kReset, kMenuMaintenance, kUnattendedMaintenance };

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 20}};

void LayOutGame(const game_test::GameDirectory& dir) {
  dir.WritePlayers(kPlayers);
  for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
  game_test::WriteFile(dir / "node1.cfg", "C:\\DOOR.SYS\r\nBBS\r\nA\r\nB\r\n");
}

struct RunOutcome {
  int status;
  std::string echo;
};

// ConfigTool's run of the action; a key for the report, or for the menu's
// way out where the run goes on.
RunOutcome RunAction(platform::FaultInjectingHost& host, Action action) {
  platform::FileServices files(host);
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  switch (action) {
    case Action::kNodeSetup: device.Type({kEnterKey}); break;
    case Action::kReset: device.Type({ExtendedKey(scan::kDown), kEnterKey, "Y"}); break;
    case Action::kMenuMaintenance: device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey}); break;
    case Action::kUnattendedMaintenance: break;
  }
  device.TypeAt(1000, "x");
  const int status = app::RunConfigTool(action == Action::kUnattendedMaintenance ? "/M" : "", console, files);
  return {status, device.EchoLog()};
}

TEST(NetworkShare, EveryActionIsRefusedBeforeItChangesAnything) {
  struct Case {
    const char* what;
    FileSystemFacts facts;
    const char* refusal;
  };
  const Case shares[] = {
      {"SMB", {FileSystemKind::kSmb, "cifs", "//srv/games", "rw,vers=3.1.1"}, "Changes refused on cifs from //srv/games: "},
      {"sshfs", {FileSystemKind::kFuse, "fuse.sshfs", "bbs@box:/games", ""}, "Changes refused on fuse.sshfs from "},
      {"NFS without locks", {FileSystemKind::kNfs, "nfs", "srv:/games", "vers=3,nolock,local_lock=all"},
       "NFS mounted with nolock"},
  };
  for (const Case& share : shares) {
    for (Action action : {Action::kNodeSetup, Action::kReset, Action::kMenuMaintenance, Action::kUnattendedMaintenance}) {
      SCOPED_TRACE(std::string(share.what) + ", action " + std::to_string(static_cast<int>(action)));
      game_test::GameDirectory dir;
      LayOutGame(dir);
      const auto before = game_test::Snapshot(dir.Root());
      platform::FaultInjectingHost host;
      host.FakeFileSystem(share.facts);
      const RunOutcome run = RunAction(host, action);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.echo.find(share.refusal), std::string::npos) << run.echo;
      EXPECT_NE(run.echo.find("run ConfigTool on the machine that holds the disk"), std::string::npos) << run.echo;
      EXPECT_EQ(game_test::Snapshot(dir.Root()), before);
    }
  }
}

TEST(NetworkShare, NfsWithItsLocksRunsThePass) {
  game_test::GameDirectory dir;
  LayOutGame(dir);
  platform::FaultInjectingHost host;
  host.FakeFileSystem(FileSystemFacts{FileSystemKind::kNfs, "nfs4", "srv:/games", "rw,vers=4.2,local_lock=none"});
  const RunOutcome run = RunAction(host, Action::kUnattendedMaintenance);
  EXPECT_EQ(run.status, 0) << run.echo;
  EXPECT_NE(run.echo.find("Maintenance complete..."), std::string::npos);
}

// The Linux SMB client's answer to a refused rename: the target unlinked,
// the rename tried again and failed. The new player.dat takes the name.
TEST(NetworkShare, PassWhoseReplaceRemovedPlayerDatLeavesTheNewOne) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  std::string maintained;
  {
    game_test::GameDirectory dir;
    LayOutGame(dir);
    platform::FaultInjectingHost host;
    ASSERT_EQ(RunAction(host, Action::kUnattendedMaintenance).status, 0);
    maintained = game_test::Snapshot(dir.Root()).at("player.dat");
  }
  game_test::GameDirectory dir;
  LayOutGame(dir);
  platform::FaultInjectingHost host;
  host.RemoveTargetWhenReplaceFails();
  host.FailCall(1, platform::host::Fault::kNoAccess, platform::HostCall::kRename);
  const RunOutcome run = RunAction(host, Action::kUnattendedMaintenance);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.echo.find("the new file took its name"), std::string::npos) << run.echo;
  EXPECT_NE(run.echo.find("player.dat was maintained"), std::string::npos) << run.echo;
  const auto after = game_test::Snapshot(dir.Root());
  ASSERT_EQ(after.count("player.dat"), 1u);
  EXPECT_EQ(after.at("player.dat"), maintained);
  EXPECT_EQ(after.count("maint.tmp"), 0u);
}

}  // namespace
