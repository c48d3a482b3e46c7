#pragma once
// The game reset behind "Reset Current Game" (GameReset, app/actions.h):
// player.dat, all mail and DATA\dh.dat deleted, DATA\umn.dat holding 1.
#include "platform/files/file_services.h"

namespace app::game {

// The reset steps in their order, from the game directory (the caller has
// refused any other: RefuseUnlessGameDirectory); node<N>.cfg and maint.tmp
// are not touched. A missing DATA or MAIL, and a file that is read-only or
// held by a game node are
// refused before the first step; a failure that comes later still stops the
// reset at its step.
void ResetGameFiles(platform::FileServices& files);

}  // namespace app::game
