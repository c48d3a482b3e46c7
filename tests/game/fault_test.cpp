// Every file operation of the maintenance pass and of the reset failed in
// turn: each failure ends the run with its fatal message and status 1, and
// leaves player.dat byte for byte the old or the new one (never partial,
// never missing), and mail deleted only once the new player.dat is in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "app/config_tool.h"
#include "platform/fault_injecting_system_calls.h"
#include "platform/file_services.h"
#include "platform/keys.h"
#include "platform/virtual_console_device.h"
#include "tests/game/game_directory.h"

namespace {

using platform::ExtendedKey;
using platform::kEnterKey;
using platform::SystemCall;
namespace scan = platform::scan;

// A realistic failure for each kind of call, and what the sysop must read.
// Some calls only probe (a name's spelling, a fallback open): the services
// may get past their failure, and then the run must end exactly as a run
// without it does.
struct Failure {
  int error_number;
  const char* message;  // nullptr: any fatal report
  bool may_be_absorbed;
};

Failure RealisticFailure(SystemCall kind) {
  switch (kind) {
    case SystemCall::kOpen: return {EIO, "Device I/O error", true};  // record and output opens fall back
    case SystemCall::kClose: return {EIO, nullptr, true};
    case SystemCall::kRead: return {EIO, "Device I/O error", false};
    case SystemCall::kWrite: return {ENOSPC, "Disk full", false};
    case SystemCall::kSync: return {EIO, "Device I/O error", false};
    case SystemCall::kTruncate: return {EIO, "Device I/O error", false};
    case SystemCall::kFileStatus: return {EIO, "Device I/O error", false};
    case SystemCall::kPathStatus: return {EIO, nullptr, true};
    case SystemCall::kRename: return {EACCES, "Path/File access error", false};
    case SystemCall::kUnlink: return {EACCES, "Path/File access error", false};
    case SystemCall::kLock: return {EAGAIN, "Permission denied", false};  // a game node holds the file
    case SystemCall::kListDirectory: return {EIO, "Device I/O error", true};
    default: return {EIO, nullptr, true};
  }
}

std::string KindName(SystemCall kind) {
  switch (kind) {
    case SystemCall::kOpen: return "open";
    case SystemCall::kClose: return "close";
    case SystemCall::kRead: return "read";
    case SystemCall::kWrite: return "write";
    case SystemCall::kSync: return "sync";
    case SystemCall::kTruncate: return "truncate";
    case SystemCall::kFileStatus: return "fstat";
    case SystemCall::kPathStatus: return "stat";
    case SystemCall::kRename: return "rename";
    case SystemCall::kUnlink: return "unlink";
    case SystemCall::kLock: return "lock";
    case SystemCall::kListDirectory: return "list directory";
    case SystemCall::kStartWriteback: return "start writeback";
    default: return "call kind " + std::to_string(static_cast<int>(kind));
  }
}

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 0}, {4, 20}};

// Lays out the game, runs ConfigTool with the k-th call of `kind` failing,
// and hands back the exit status and what the screen said.
struct Outcome {
  int status;
  bool failed_call_reached;
  std::string echo;
};

enum class Action { kMenuMaintenance, kUnattendedMaintenance, kReset };

void LayOutGame(const game_test::GameDirectory& dir) {
  dir.WritePlayers(kPlayers);
  for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
  game_test::WriteFile(dir / "maint.tmp", "stale");
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
}

Outcome RunFailing(Action action, std::optional<SystemCall> kind, int k) {
  platform::FaultInjectingSystemCalls calls;
  if (kind) calls.FailCall(k, RealisticFailure(*kind).error_number, kind);
  platform::FileServices files(calls);
  platform::VirtualConsoleDevice device;
  platform::Console console(device);
  // The report reads one key; if the run succeeds instead, the same keys
  // take the menu to "Quit Config".
  switch (action) {
    case Action::kMenuMaintenance:
      device.Type({ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), kEnterKey});
      device.TypeAt(1000, ExtendedKey(scan::kDown));
      device.TypeAt(1000, kEnterKey);
      break;
    case Action::kUnattendedMaintenance:
      device.TypeAt(1000, "x");
      break;
    case Action::kReset:
      device.Type({ExtendedKey(scan::kDown), kEnterKey, "Y"});
      device.TypeAt(1000, ExtendedKey(scan::kUp));
      device.TypeAt(1000, ExtendedKey(scan::kUp));
      device.TypeAt(1000, kEnterKey);
      break;
  }
  const int status = app::RunConfigTool(action == Action::kUnattendedMaintenance ? "/M" : "", console, files);
  return {status, kind && calls.Calls(*kind) >= k, device.EchoLog()};
}

// The new files, from a run without failures in a directory of its own.
struct Reference {
  std::string player_dat;
  std::set<std::string> mail;
};

Reference CleanRun(Action action) {
  game_test::GameDirectory dir;
  LayOutGame(dir);
  const Outcome outcome = RunFailing(action, std::nullopt, 0);
  EXPECT_EQ(outcome.status, 0);
  return {game_test::fs::exists(dir / "player.dat") ? game_test::ReadFile(dir / "player.dat") : "", dir.Mail()};
}

// Fails each call of the chosen kinds in turn, one run each; returns how
// many runs met their failure.
int FailEachCallInTurn(Action action, const std::vector<SystemCall>& kinds) {
  const Reference fresh = CleanRun(action);
  const std::string old_players = game_test::Bytes(kPlayers);
  EXPECT_NE(fresh.player_dat, old_players);
  int failures_seen = 0;
  for (const SystemCall kind : kinds) {
    const Failure failure = RealisticFailure(kind);
    for (int k = 1;; ++k) {
      game_test::GameDirectory dir;
      LayOutGame(dir);
      const Outcome outcome = RunFailing(action, kind, k);
      if (!outcome.failed_call_reached) break;  // the run makes fewer calls of this kind
      SCOPED_TRACE(KindName(kind) + " call " + std::to_string(k) + " fails");
      ++failures_seen;
      if (outcome.status == 0) {
        EXPECT_TRUE(failure.may_be_absorbed) << "a failure reported as success";
      } else {
        EXPECT_EQ(outcome.status, 1);
        const std::string report = failure.message ? "\n" + std::string(failure.message) + " in module " : " in module ";
        EXPECT_NE(outcome.echo.find(report), std::string::npos) << outcome.echo;
      }

      const bool player_dat_exists = game_test::fs::exists(dir / "player.dat");
      const std::string players = player_dat_exists ? game_test::ReadFile(dir / "player.dat") : "";
      if (outcome.status == 0) {
        EXPECT_EQ(players, fresh.player_dat);
        EXPECT_EQ(dir.Mail(), fresh.mail);
      }
      if (action == Action::kReset) {
        // The reset's first step writes player.dat empty and deletes it; umn.dat
        // is whole, old or new.
        EXPECT_TRUE(!player_dat_exists || players == old_players || players.empty()) << players.size() << " bytes";
        const std::string umn = game_test::ReadFile(dir / "DATA" / "umn.dat");
        EXPECT_TRUE(umn == " 42 \r\n" || umn == " 1 \r\n") << umn;
        EXPECT_EQ(game_test::ReadFile(dir / "maint.tmp"), "stale");
        continue;
      }
      EXPECT_TRUE(player_dat_exists) << "player.dat must never be missing";
      if (!player_dat_exists) continue;
      EXPECT_TRUE(players == old_players || players == fresh.player_dat) << players.size() << " bytes";
      if (players == old_players) {
        EXPECT_EQ(dir.Mail().size(), kPlayers.size()) << "no mail deleted while the old player.dat stands";
      }
      const std::set<std::string> mail = dir.Mail();
      for (const std::string& kept : fresh.mail) EXPECT_TRUE(mail.count(kept)) << "mail of a kept player: " << kept;
    }
  }
  return failures_seen;
}

std::vector<SystemCall> AllKindsBut(std::optional<SystemCall> left_out) {
  std::vector<SystemCall> kinds;
  for (int i = 0; i < platform::kSystemCallKinds; ++i)
    if (static_cast<SystemCall>(i) != left_out) kinds.push_back(static_cast<SystemCall>(i));
  return kinds;
}

void PrintTo(Action action, std::ostream* os) {
  *os << (action == Action::kMenuMaintenance         ? "menu maintenance"
          : action == Action::kUnattendedMaintenance ? "unattended maintenance"
                                                     : "reset");
}

class EveryCallFails : public ::testing::TestWithParam<Action> {};

TEST_P(EveryCallFails, FatalMessageStatusOneAndNoHalfState) {
  // The reset's failed stat calls have a test of their own below.
  const auto left_out = GetParam() == Action::kReset ? std::optional(SystemCall::kPathStatus) : std::nullopt;
  EXPECT_GT(FailEachCallInTurn(GetParam(), AllKindsBut(left_out)), 20) << "the runs must reach the file operations";
}

// A match of the pattern delete whose stat fails is a failure, not a file
// passed over: otherwise the reset would end with status 0 and mail in MAIL.
TEST(ResetFaults, FailedStatDuringTheMailDeleteIsNoSuccess) {
  EXPECT_GT(FailEachCallInTurn(Action::kReset, {SystemCall::kPathStatus}), 5);
}

INSTANTIATE_TEST_SUITE_P(Actions, EveryCallFails,
                         ::testing::Values(Action::kMenuMaintenance, Action::kUnattendedMaintenance, Action::kReset),
                         [](const auto& param_info) {
                           switch (param_info.param) {
                             case Action::kMenuMaintenance: return std::string("MenuMaintenance");
                             case Action::kUnattendedMaintenance: return std::string("UnattendedMaintenance");
                             default: return std::string("Reset");
                           }
                         });

}  // namespace
