// A hard link of the game's account: a file outside the game given a second
// name in the game directory (the same disk), on every system that has them
// (POSIX, and Windows with CreateHardLinkW). Whatever the action, the file
// outside keeps its bytes, permissions, owner and names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/file_services.h"
#include "tests/app/game/hostile_game.h"
#include "tests/support/file_state.h"

namespace hostile_game {
namespace {

using test_support::StateOf;

// The file outside linked in under a game file's name is never written in
// place: the pass refuses player.dat and maint.tmp, and a file written whole
// replaces only the name. Once that name is gone, the file outside is as it
// was, with no other name left to it in the game.
TEST_F(HostileGame, HardLinkedGameFilesLeaveTheOtherNameAlone) {
  for (const Action action : {Action::kCronPass, Action::kMenuPass, Action::kNodeSetup}) {
    for (const char* name : {"player.dat", "maint.tmp", "node1.cfg"}) {
      SCOPED_TRACE(std::string(name) + ", " + ActionName(action));
      Replace(name);
      std::filesystem::create_hard_link(outside / "passwd", dir / name);
      ASSERT_EQ(StateOf(outside / "passwd").links, 2U);
      platform::FileServices files;
      const std::string message = Outcome(files, action);
      if (std::string(name) == "player.dat" && action != Action::kNodeSetup) {
        EXPECT_EQ(message, "File has other hard links: player.dat");
      }
      game_test::fs::remove(dir / name);
      EXPECT_EQ(StateOf(outside / "passwd"), passwd);
      dir.WritePlayers(kPlayers);
    }
  }
}

}  // namespace
}  // namespace hostile_game
