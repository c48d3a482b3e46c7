#pragma once
// The menu's actions. Each runs to completion and returns to the menu loop.
#include "app/program.h"

namespace app {

// "Setup BBS Nodes": asks for a node and its four answers, writes
// node<N>.cfg and draws the main screen afresh.
void NodeSetup(Program& program);
// "Reset Current Game": after Y/N, deletes the game's data.
void GameReset(Program& program);
// "Run Daily Maintenance" (interactive, idle limit 7) or the /M run
// (unattended, idle limit 14, ends the program).
void DailyMaintenance(Program& program);

}  // namespace app
