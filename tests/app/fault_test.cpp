// Every file operation of the maintenance pass and of the reset failed in
// turn. Each failure ends the run with its fatal message and status 1 (75
// where a game node holds a file and nothing changed). A maintenance pass is
// all or nothing: a failure before the new player.dat is in place leaves every
// file of the game byte for byte as it was (and no maint.tmp); one after it
// says so in the report, and leaves the new player.dat with only the files
// the report names not yet deleted.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/config_tool.h"
#include "platform/console/keys.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/files/file_services.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using platform::ExtendedKey;
using platform::kEnterKey;
using platform::HostCall;
using platform::host::Fault;
namespace scan = platform::scan;

// A realistic failure of a kind of call, and what the sysop must read. Some
// calls only probe (a name's spelling, a fallback open): the services may
// get past their failure, and then the run must end exactly as a run
// without it does.
struct Failure {
  HostCall kind;
  Fault fault;
  const char* message;  // nullptr: any fatal report
  bool may_be_absorbed;
  const char* name;
};

// Every kind of call the run makes (the current directory is taken before
// it starts), one realistic failure each; an open and the test whether a
// file is held also fail as a game node holding the file.
const std::vector<Failure> kFailures = {
    {HostCall::kHoldDirectory, Fault::kDeviceError, "Device I/O error", false, "hold directory"},
    {HostCall::kClose, Fault::kDeviceError, nullptr, true, "close"},
    {HostCall::kStatus, Fault::kDeviceError, nullptr, true, "status"},
    {HostCall::kList, Fault::kDeviceError, "Device I/O error", true, "list"},
    {HostCall::kMakeDirectory, Fault::kDeviceError, nullptr, true, "make directory"},
    {HostCall::kFlushDirectory, Fault::kDeviceError, "Device I/O error", false, "flush directory"},
    {HostCall::kOpen, Fault::kDeviceError, "Device I/O error", true, "open"},  // record and output opens fall back
    {HostCall::kOpen, Fault::kHeld, "Permission denied", false, "open held"},   // a game node holds the file
    {HostCall::kFileStatus, Fault::kDeviceError, "Device I/O error", false, "file status"},
    {HostCall::kRead, Fault::kDeviceError, "Device I/O error", false, "read"},
    {HostCall::kWrite, Fault::kDiskFull, "Disk full", false, "write"},
    {HostCall::kFlush, Fault::kDeviceError, "Device I/O error", false, "flush"},
    {HostCall::kStartWriteback, Fault::kDeviceError, nullptr, true, "start writeback"},
    {HostCall::kTruncate, Fault::kDeviceError, "Device I/O error", false, "truncate"},
    {HostCall::kTakeOwnerAndPermissions, Fault::kDeviceError, "Device I/O error", false, "owner and permissions"},
    {HostCall::kDiskRoom, Fault::kDeviceError, "Device I/O error", false, "disk room"},
    {HostCall::kRename, Fault::kNoAccess, "Path/File access error", false, "rename"},
    {HostCall::kDelete, Fault::kNoAccess, "Path/File access error", false, "delete"},
    {HostCall::kIsHeld, Fault::kDeviceError, nullptr, true, "is held"},  // what cannot be tested is not held
    {HostCall::kIsHeld, Fault::kHeld, "Permission denied", false, "is held, held"},
};

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 6}, {3, 0}, {4, 20}};

// Lays out the game, runs ConfigTool with the k-th call of `kind` failing,
// and hands back the exit status and what the screen said.
struct Outcome {
  int status;
  bool failed_call_reached;
  std::string echo;
};

enum class Action { kMenuMaintenance, kUnattendedMaintenance, kReset };

// The reset must leave maint.tmp alone; the maintenance starts without one.
void LayOutGame(const game_test::GameDirectory& dir, Action action) {
  dir.WritePlayers(kPlayers);
  for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
  if (action == Action::kReset) game_test::WriteFile(dir / "maint.tmp", "stale");
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
}

Outcome RunFailing(Action action, const Failure* failure, int k) {
  platform::FaultInjectingHost host;
  if (failure) host.FailCall(k, failure->fault, failure->kind);
  platform::FileServices files(host);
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
  return {status, failure && host.Calls(failure->kind) >= k, device.EchoLog()};
}

using Tree = std::map<std::string, std::string>;

// The tree after a run without failures, in a directory of its own.
Tree CleanRun(Action action) {
  game_test::GameDirectory dir;
  LayOutGame(dir, action);
  const Outcome outcome = RunFailing(action, nullptr, 0);
  EXPECT_EQ(outcome.status, 0);
  return game_test::Snapshot(dir.Root());
}

// The report's line after a failure that came once the new player.dat was in
// place: "player.dat was maintained", then the files not deleted. Empty
// where the report has no such line.
std::string MaintainedLine(const std::string& echo) {
  const std::size_t start = echo.find("player.dat was maintained");
  if (start == std::string::npos) return "";
  return echo.substr(start, echo.find_first_of("\r\n", start) - start);
}

// The report's line after a reset stopped past its first delete; empty
// where there is none.
std::string StoppedLine(const std::string& echo) {
  const std::size_t start = echo.find("The reset stopped halfway");
  if (start == std::string::npos) return "";
  return echo.substr(start, echo.find_first_of("\r\n", start) - start);
}

// The files the line names as not deleted, as paths in the tree ("MAIL/m2.dat").
std::set<std::string> NotDeleted(const std::string& line) {
  std::set<std::string> names;
  const std::string lead = "; not deleted: ";
  const std::size_t start = line.find(lead);
  if (start == std::string::npos) return names;
  std::string rest = line.substr(start + lead.size());
  for (std::size_t from = 0; from <= rest.size();) {
    std::size_t end = rest.find(", ", from);
    if (end == std::string::npos) end = rest.size();
    std::string name = rest.substr(from, end - from);
    for (char& c : name)
      if (c == '\\') c = '/';
    names.insert(name);
    from = end + 2;
  }
  return names;
}

// Counts of the failures met, by where they left the game.
struct Seen {
  int failures = 0;
  int before_the_commit = 0;
  int after_the_commit = 0;
  int absorbed = 0;
};

// Fails each call of the chosen kinds in turn, one run each.
Seen FailEachCallInTurn(Action action, const std::vector<Failure>& failures) {
  const Tree fresh = CleanRun(action);
  Tree start;
  {
    game_test::GameDirectory dir;
    LayOutGame(dir, action);
    start = game_test::Snapshot(dir.Root());
  }
  EXPECT_NE(fresh, start);
  Seen seen;
  for (const Failure& failure : failures) {
    for (int k = 1;; ++k) {
      game_test::GameDirectory dir;
      LayOutGame(dir, action);
      const Outcome outcome = RunFailing(action, &failure, k);
      if (!outcome.failed_call_reached) break;  // the run makes fewer calls of this kind
      SCOPED_TRACE(std::string(failure.name) + " call " + std::to_string(k) + " fails");
      ++seen.failures;
      const Tree after = game_test::Snapshot(dir.Root());
      if (outcome.status == 0) {
        ++seen.absorbed;
        EXPECT_TRUE(failure.may_be_absorbed) << "a failure reported as success";
        EXPECT_EQ(after, fresh);
        continue;
      }
      const std::string report = failure.message ? "\n" + std::string(failure.message) + " in module " : " in module ";
      EXPECT_NE(outcome.echo.find(report), std::string::npos) << outcome.echo;
      const std::string maintained = MaintainedLine(outcome.echo);

      if (action == Action::kReset) {
        // The reset refuses what it can before its first delete, changing
        // nothing; a failure after that says what was done and what was
        // not, and the files it names are as they were.
        EXPECT_EQ(maintained, "");
        EXPECT_EQ(after.at("maint.tmp"), "stale");
        const std::string stopped = StoppedLine(outcome.echo);
        if (stopped.empty()) {
          ++seen.before_the_commit;
          EXPECT_EQ(outcome.status, failure.fault == Fault::kHeld ? 75 : 1);
          EXPECT_EQ(after, start) << "a failure before the first delete changed the game";
          continue;
        }
        ++seen.after_the_commit;
        EXPECT_EQ(outcome.status, 1) << stopped;
        Tree expected = fresh;
        for (const std::string& name : NotDeleted(stopped)) {
          EXPECT_TRUE(start.count(name)) << stopped;
          if (start.count(name)) expected[name] = start.at(name);
        }
        if (stopped.find("umn.dat not written") != std::string::npos) expected["DATA/umn.dat"] = start.at("DATA/umn.dat");
        EXPECT_EQ(after, expected) << stopped;
        continue;
      }

      if (maintained.empty()) {
        // Before the commit: nothing changed, no maint.tmp, status 75 where
        // the failure is a lock held by someone else.
        ++seen.before_the_commit;
        EXPECT_EQ(outcome.status, failure.fault == Fault::kHeld ? 75 : 1);
        EXPECT_EQ(after, start) << "a failure before the commit changed the game";
        continue;
      }
      // After the commit: the new player.dat, and only the files the report
      // names are still there as they were.
      ++seen.after_the_commit;
      EXPECT_EQ(outcome.status, 1) << "trying again would age every player twice";
      Tree expected = fresh;
      for (const std::string& name : NotDeleted(maintained)) {
        EXPECT_TRUE(start.count(name)) << maintained;
        if (start.count(name)) expected[name] = start.at(name);
      }
      EXPECT_EQ(after, expected) << maintained;
    }
  }
  return seen;
}

std::vector<Failure> AllKindsBut(std::optional<HostCall> left_out) {
  std::vector<Failure> failures;
  for (const Failure& failure : kFailures)
    if (failure.kind != left_out) failures.push_back(failure);
  return failures;
}

void PrintTo(Action action, std::ostream* os) {
  *os << (action == Action::kMenuMaintenance         ? "menu maintenance"
          : action == Action::kUnattendedMaintenance ? "unattended maintenance"
                                                     : "reset");
}

class EveryCallFails : public ::testing::TestWithParam<Action> {};

TEST_P(EveryCallFails, FatalMessageStatusAndNoHalfState) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // The reset's failed stat calls have a test of their own below.
  const auto left_out = GetParam() == Action::kReset ? std::optional(HostCall::kStatus) : std::nullopt;
  const Seen seen = FailEachCallInTurn(GetParam(), AllKindsBut(left_out));
  EXPECT_GT(seen.failures, 20) << "the runs must reach the file operations";
  EXPECT_GE(seen.before_the_commit, 15) << "every step before the commit must be reached";
  if (GetParam() == Action::kReset) {
    EXPECT_GT(seen.after_the_commit, 3) << "the deletes and umn.dat's rename come after the checks";
  }
  if (GetParam() == Action::kMenuMaintenance) {
    EXPECT_GT(seen.after_the_commit, 3) << "the mail and dh.dat deletes come after the commit";
  }
}

// A match of the pattern delete whose stat fails is a failure, not a file
// passed over: otherwise the reset would end with status 0 and mail in MAIL.
TEST(ResetFaults, FailedStatDuringTheMailDeleteIsNoSuccess) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const Seen seen = FailEachCallInTurn(Action::kReset, {{HostCall::kStatus, Fault::kDeviceError, nullptr, true, "status"}});
  EXPECT_GT(seen.failures, 5);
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
