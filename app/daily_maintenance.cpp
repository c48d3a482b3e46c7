// The daily maintenance's two screens: the menu's and the unattended /M run's.
// The /M run is skipped on a day the log already records a pass: cron and a
// second recipe, or a job run twice, would age every player twice.
#include <optional>

#include "app/actions.h"
#include "app/game/game_directory_check.h"
#include "app/game/maintenance_pass.h"
#include "app/screen_drawing.h"

namespace app {

namespace {

void ShowStart(platform::Console& c) {
  c.Write("Performing Daily Maintenance for ");
  c.SetColors(11, 0);
  c.WriteLine(c.TodayText());
  c.SetColors(15, 0);
}

void RunFromMenu(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(15, 0);
  c.Locate(18, 18);
  ShowStart(c);
  c.WaitSecondsOrKey(1);
  BeginLogged(program, game::kMenuPassAction);
  game::RefuseUnlessGameDirectory(program.files);
  const game::PassTotals totals = game::RunMaintenancePass(program.files, game::kInteractivePass);
  RecordLogged(program, game::kOutcomeDone, totals);
  WriteLineAt(c, 19, 28, "Maintenance complete...");
  ReleaseSignalsOnceShown(c);
  c.WaitSecondsOrKey(1);
  WriteLineAt(c, 18, 18, Repeat(' ', 47));
  WriteLineAt(c, 19, 28, Repeat(' ', 25));
}

// The screen of a run the log stops: the same heading, then why, in the
// place of the date and "Maintenance complete..."; nothing is waited for,
// since nothing was done.
void ShowSkipped(platform::Console& c, const game::RunEntry& pass) {
  c.Write("Daily Maintenance already done today at ");
  c.SetColors(11, 0);
  c.WriteLine(pass.time.substr(11, 5) + " (" + pass.action + ")");
  c.SetColors(15, 0);
  c.WriteLine();
  c.WriteLine("Skipped: maintain --again runs it anyway...");
}

// A signal held over the pass ends the run once the screen is done
// (app/main.cpp releases it).
[[noreturn]] void RunUnattended(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(7, 0);
  c.Clear();
  c.SetColors(14, 0);
  c.WriteLine("Brimox Maintenance...");
  c.SetColors(15, 0);
  c.WriteLine();
  BeginLogged(program, game::kUnattendedAction);
  const std::optional<game::RunEntry> done_today =
      program.log != nullptr ? program.log->PassToday() : std::nullopt;
  if (done_today) {
    ShowSkipped(c, *done_today);
    RecordLogged(program, game::kOutcomeSkipped, std::nullopt,
                 "the daily maintenance already ran today (" + done_today->time + ", " + done_today->action + ")");
  } else {
    ShowStart(c);
    c.WaitSecondsOrKey(1);
    game::RefuseUnlessGameDirectory(program.files);
    const game::PassTotals totals = game::RunMaintenancePass(program.files, game::kUnattendedPass);
    RecordLogged(program, game::kOutcomeDone, totals);
    c.WriteLine();
    c.WriteLine("Maintenance complete...");
    c.WaitSecondsOrKey(1);
  }
  c.SetColors(7, 0);
  c.WriteLine("   ");
  EndProgram(program);
}

}  // namespace

void DailyMaintenance(Program& program) {
  if (program.mode == RunMode::kUnattended) RunUnattended(program);
  RunFromMenu(program);
}

}  // namespace app
