// The daily maintenance's two screens: the menu's and the unattended /M run's.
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
  game::RefuseUnlessGameDirectory(program.files);
  game::RunMaintenancePass(program.files, game::kInteractivePass);
  WriteLineAt(c, 19, 28, "Maintenance complete...");
  c.WaitSecondsOrKey(1);
  WriteLineAt(c, 18, 18, Repeat(' ', 47));
  WriteLineAt(c, 19, 28, Repeat(' ', 25));
}

[[noreturn]] void RunUnattended(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(7, 0);
  c.Clear();
  c.SetColors(14, 0);
  c.WriteLine("Brimox Maintenance...");
  c.SetColors(15, 0);
  c.WriteLine();
  ShowStart(c);
  c.WaitSecondsOrKey(1);
  game::RefuseUnlessGameDirectory(program.files);
  game::RunMaintenancePass(program.files, game::kUnattendedPass);
  c.WriteLine();
  c.WriteLine("Maintenance complete...");
  c.WaitSecondsOrKey(1);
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
