#pragma once
// The game reset behind "Reset Current Game" (GameReset, app/actions.h):
// player.dat, all mail and DATA\dh.dat deleted, DATA\umn.dat holding 1.
#include "platform/file_services.h"

namespace app {

// The reset steps in their order, from the game directory; node<N>.cfg and
// maint.tmp are not touched. Every file is written and deleted with ordinary
// sharing, so a file a game node holds stops the reset at that step.
void ResetGameFiles(platform::FileServices& files);

}  // namespace app
