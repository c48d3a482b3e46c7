#pragma once
// The game reset behind "Reset Current Game" (GameReset, app/actions.h):
// player.dat, all mail and DATA\dh.dat deleted, DATA\umn.dat holding 1.
#include "platform/files/file_services.h"

namespace app::game {

// The reset, from the game directory (the caller has refused any other:
// RefuseUnlessGameDirectory); node<N>.cfg and maint.tmp are not touched.
//
// Everything that can fail comes before the first change: DATA and MAIL are
// there; player.dat and DATA\dh.dat are held exclusively from their test to
// their delete, so that a maintenance pass runs wholly before the reset or
// wholly after it; every mail file is tested as its delete will test it;
// MAIL\temp.dat is no link, FIFO or directory; and the new DATA\umn.dat is
// written and flushed beside its name. Only then player.dat, the mail and
// dh.dat are deleted and umn.dat takes its name. A refusal up to then
// changes nothing (a node's hold: the sharing violation, with nothing done);
// a failure after it (a node that takes a mail file in that instant, a disk
// error) carries what was done and what was not in its AlreadyDone().
// From the first delete on, the signals that end the run are held
// (platform/host/ending_signals.h), and they stay held when the reset
// returns or throws: the caller releases them once the reset is reported.
void ResetGameFiles(platform::FileServices& files);

}  // namespace app::game
