#pragma once
// The entry point's logic: the run mode from the command-line tail, the menu
// loop and its dispatch, and how a run ends (normally or with the fatal
// error report). Returns the exit status.
#include <string_view>

#include "app/program.h"

namespace app {

// Runs ConfigTool to its end and returns the exit status: 0 after Quit or the
// unattended run, 1 after a fatal error.
// Each action that changes the game is recorded in `log` (where there is one).
int RunConfigTool(std::string_view command_tail, platform::Console& console, platform::FileServices& files,
                  game::RunLog* log = nullptr);

// The interactive menu loop, from the main screen already drawn.
void MenuLoop(Program& program);

}  // namespace app
