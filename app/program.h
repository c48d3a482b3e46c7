#pragma once
// Program-wide state, owned by the entry point for the whole run, and the
// services every action reaches the console and the files through.
#include <cstdint>
#include <optional>
#include <string>

#include "app/game/run_log.h"
#include "platform/console/console.h"

namespace platform {
class FileServices;
}

namespace app {

enum class RunMode { kInteractive, kUnattended };

struct Program {
  platform::Console& console;
  platform::FileServices& files;
  RunMode mode = RunMode::kInteractive;
  // Screen row of the highlighted menu item (11 to 14) and the one before the
  // last move; choice = selected row - 10 whenever the menu reads a key.
  std::int16_t selected_row = 11;
  std::int16_t previous_row = 0;
  std::int16_t choice = 1;
  game::RunLog* log = nullptr;  // none: the run records nothing
  // The action under way, for the log: a fatal error records it as failed.
  std::optional<game::RunEntry> logged{};
};

// Marks the action that starts now for the log.
void BeginLogged(Program& program, std::string action);
// Records the action under way with its outcome (and a pass's counts).
void RecordLogged(Program& program, const char* outcome, std::optional<game::PassTotals> totals = std::nullopt,
                  std::string message = {});

// Shows what the console holds, then releases the signals that a pass or a
// reset held from its commit (platform/host/ending_signals.h): one that came
// meanwhile ends the run now, its report on the screen and in the log, the
// terminal handed back by its session.
void ReleaseSignalsOnceShown(platform::Console& console);

// Closes every open file and ends the run with status 0, leaving the screen
// as it is; the entry point restores the terminal.
[[noreturn]] void EndProgram(Program& program);

}  // namespace app
