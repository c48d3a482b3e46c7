/*
 * Runs the maintenance switch unattended, or else draws the main screen and serves the menu until
 * an exception ends the run. EndProgram throws ProgramEnd, which RunConfigTool catches and turns
 * into the exit status; a FatalError is reported there and gives its own status. An action opens
 * its log entry with BeginLogged and closes it with RecordLogged, and an entry still open when a
 * FatalError arrives is recorded as failed or partly done.
 */
#include "app/config_tool.h"

#include "app/actions.h"
#include "app/game/command_tail.h"
#include "app/main_screen.h"
#include "app/fatal_report.h"
#include "platform/console/keys.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "platform/host/ending_signals.h"

namespace app {

void BeginLogged(Program& program, std::string action) {
  program.logged = game::RunEntry{.action = std::move(action)};
}

void RecordLogged(Program& program, const char* outcome, std::optional<game::PassTotals> totals, std::string message) {
  if (!program.logged) return;
  game::RunEntry entry = std::move(*program.logged);
  // Cleared even when there is no log, so the FatalError handler in RunConfigTool cannot record a
  // finished action a second time.
  program.logged.reset();
  if (program.log == nullptr) return;
  entry.outcome = outcome;
  entry.totals = totals;
  entry.message = std::move(message);
  program.log->Record(std::move(entry));
}

void ReleaseSignalsOnceShown(platform::Console& console) {
  console.Flush();
  platform::ReleaseEndingSignals();
}

void EndProgram(Program& program) {
  program.files.CloseAll();
  throw platform::ProgramEnd{0};
}

namespace {

void QuitConfig(Program& program) {
  platform::Console& c = program.console;
  c.SetColors(7, 0);
  c.WriteLine("   ");
  EndProgram(program);
}

void MoveHighlight(Program& program, int step) {
  program.previous_row = program.selected_row;
  int row = program.selected_row + step;
  if (row < kFirstMenuRow) row = kLastMenuRow;
  if (row > kLastMenuRow) row = kFirstMenuRow;
  program.selected_row = static_cast<std::int16_t>(row);
  MenuHighlight(program);
}

}  // namespace

void MenuLoop(Program& program) {
  using namespace platform;
  for (;;) {
    program.choice = static_cast<std::int16_t>(program.selected_row - 10);
    // A new key on each pass of the outer loop, so the Enter that opened the last action does not
    // open another.
    Key key;
    while (key != kEnterKey) {
      key = program.console.PollKey();
      if (key == ExtendedKey(scan::kUp)) MoveHighlight(program, -1);
      else if (key == ExtendedKey(scan::kDown)) MoveHighlight(program, +1);
    }
    switch (program.choice) {
      case 1: NodeSetup(program); break;
      case 2: GameReset(program); break;
      case 3: DailyMaintenance(program); break;
      // Ends in EndProgram's throw, so control does not come back to the loop.
      default: QuitConfig(program);
    }
  }
}

int RunConfigTool(std::string_view command_tail, platform::Console& console, platform::FileServices& files,
                  game::RunLog* log) {
  Program program{console, files};
  program.log = log;
  try {
    if (game::IsMaintenanceSwitch(command_tail)) {
      program.mode = RunMode::kUnattended;
      DailyMaintenance(program);  // ends the program
      EndProgram(program);
    }
    program.mode = RunMode::kInteractive;
    DrawMainScreen(program);
    MenuLoop(program);
  } catch (const platform::ProgramEnd& end) {
    console.Flush();
    return end.status;
  } catch (const platform::FatalError& error) {
    const int status = app::ReportFatalError(error, console, files);
    if (program.logged) {
      // RecordLogged sets no status itself, so it has to be in the entry before the call.
      program.logged->status = status;
      std::string message = error.Message();
      if (!error.AlreadyDone().empty()) message += "; " + error.AlreadyDone();
      RecordLogged(program, error.AlreadyDone().empty() ? game::kOutcomeFailed : game::kOutcomePartlyDone,
                   std::nullopt, message);
    }
    ReleaseSignalsOnceShown(console);
    return status;
  }
  return 0;
}

}  // namespace app
