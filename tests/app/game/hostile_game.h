#pragma once
// The game's actions tried in a game directory that a hostile user of the
// game's account has worked on, beside a folder outside the game with a file
// of its own: what the tests of hostile_game_test.cpp (links, FIFOs) and
// hard_linked_game_test.cpp share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game/maintenance_pass.h"
#include "app/game/reset_files.h"
#include "app/game/node_config.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/file_state.h"

namespace hostile_game {

inline const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 0}};  // the menu's pass removes player 2

enum class Action { kMenuPass, kCronPass, kReset, kNodeSetup };

inline const char* ActionName(Action action) {
  switch (action) {
    case Action::kMenuPass: return "menu pass";
    case Action::kCronPass: return "unattended pass";
    case Action::kReset: return "reset";
    default: return "node setup";
  }
}

inline void Perform(platform::FileServices& files, Action action) {
  switch (action) {
    case Action::kMenuPass: app::game::RunMaintenancePass(files, app::game::kInteractivePass); break;
    case Action::kCronPass: app::game::RunMaintenancePass(files, app::game::kUnattendedPass); break;
    case Action::kReset: app::game::ResetGameFiles(files); break;
    case Action::kNodeSetup: app::game::WriteNodeConfig(files, 1, {"C:\\BBS\\DOOR.SYS", "Board", "Sy", "Sop"}); break;
  }
}

// The fatal message of the action, "(none)" where it succeeds.
inline std::string Outcome(platform::FileServices& files, Action action) {
  try {
    Perform(files, action);
  } catch (const platform::FatalError& error) {
    files.CloseAll();
    return error.Message();
  }
  return "(none)";
}

// A folder outside the game, with a file that only its owner may read or
// write (on Windows: one that is not read-only).
class Outside {
 public:
  Outside() {
    root_ = directory_.Path();
    game_test::WriteFile(root_ / "passwd", "root:x:0:0:root:/root:/bin/bash\n");
    game_test::fs::permissions(root_ / "passwd", game_test::fs::perms::owner_read | game_test::fs::perms::owner_write);
  }
  std::string operator/(const std::string& name) const { return (root_ / name).string(); }

 private:
  test_support::TemporaryDirectory directory_{"outside"};
  game_test::fs::path root_;
};

class HostileGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WritePlayers(kPlayers);
    for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
    game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
    game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
    game_test::WriteFile(dir / "node1.cfg", "C:\\OLD\\DOOR.SYS\r\nOld\r\nS\r\nO\r\n");
    passwd = test_support::StateOf(outside / "passwd");
  }
  // Something of the game's account's in place of a game file.
  void Replace(const std::string& name) { game_test::fs::remove(dir / name); }

  game_test::GameDirectory dir;
  Outside outside;
  test_support::FileState passwd;
};

}  // namespace hostile_game
