#pragma once
// cfgtool.log in the game directory: one line for each run that changed or
// checked the game, so that the sysop can audit the nightly routine and the
// daily pass can tell whether it already ran today.
//
// A line holds six fields separated by tabs, ended by LF:
//   2026-12-25T00:05:00+01:00  /M  done  before=12 after=11 blanked=0 removed=1 mail_deleted=0  0  <message>
// the local time with its offset from UTC, the action, the outcome (done,
// skipped, failed, or "partly done" where a failure came after player.dat
// was in place), the counts of a pass ("-" for another action), the exit
// status and the message of a failure or a skip (may be empty). Tabs and
// control bytes in a message are written as spaces.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/maintenance_pass.h"
#include "platform/core/wall_clock.h"
#include "platform/files/file_services.h"

namespace app::game {

inline constexpr const char* kRunLogName = "cfgtool.log";
inline constexpr const char* kOldRunLogName = "cfgtool.old";
// Past this size the log becomes cfgtool.old (the one before is dropped).
inline constexpr std::int64_t kRunLogLimit = 1024 * 1024;

inline constexpr const char* kOutcomeDone = "done";
inline constexpr const char* kOutcomeSkipped = "skipped";
inline constexpr const char* kOutcomeFailed = "failed";
inline constexpr const char* kOutcomePartlyDone = "partly done";

struct RunEntry {
  std::string time{};     // "2026-12-25T00:05:00+01:00"
  std::string action{};   // "/M", "maintain", "node 3", "check --fix", ...
  std::string outcome{};  // one of the kOutcome texts
  std::optional<PassTotals> totals{};
  int status = 0;
  std::string message{};
};

// The actions that age the players: a second of them on one day ages twice.
inline constexpr const char* kUnattendedAction = "/M";
inline constexpr const char* kMenuPassAction = "menu: daily maintenance";
bool AgesPlayers(std::string_view action);

// "2026-12-25T00:05:00+01:00".
std::string LogTime(const platform::LocalDateTime& time);
std::string LogLine(const RunEntry& entry);
// The entry a line of the log holds; none for a line that is not one.
std::optional<RunEntry> ParseLogLine(std::string_view line);

// The log of the game directory at `game_directory`, reached through
// services of its own, so that a run's own files, numbers and current
// directory are never disturbed by a line of the log.
class RunLog {
 public:
  // `system_log`: where a copy of each line goes besides (empty: nowhere).
  RunLog(platform::host::Host& host, std::string game_directory, platform::WallClock& clock,
         std::function<void(std::string_view)> system_log = {});

  platform::WallClock& Clock() { return clock_; }

  // Appends the entry, stamped with the clock's time (nothing where the
  // directory holds neither DATA nor MAIL), in one write under
  // the log's exclusive lock (another run's append is waited for, a few
  // seconds at most), cfgtool.log first copied to cfgtool.old and emptied
  // where it has grown past kRunLogLimit. Never throws: a log that cannot be
  // written is a line in Problems().
  void Record(RunEntry entry);

  // The entries of cfgtool.old, then of cfgtool.log, oldest first (a file
  // that is missing holds none). Throws FatalError where a file is there but
  // cannot be read.
  std::vector<RunEntry> Entries();

  // The last pass that aged the players on the clock's calendar day, as the
  // log records it; none where the log records no such pass today, or where
  // it cannot be read (no log, no guard: that is a line in Problems()).
  std::optional<RunEntry> PassToday();

  // "configtool: ..." lines, each saying what went wrong with the log.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  void Append(const std::string& line);
  void ReadEntries(const char* name, std::vector<RunEntry>& entries);

  platform::FileServices files_;
  platform::WallClock& clock_;
  std::function<void(std::string_view)> system_log_;
  std::vector<std::string> problems_;
};

}  // namespace app::game
