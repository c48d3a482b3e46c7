#pragma once
// The daily maintenance pass over player.dat: every player one day older,
// players idle for too long removed (their slot dropped, or blanked to
// "DELETED" while some record keeps slots). DailyMaintenance itself, with its
// two screens, is declared in app/actions.h.
#include <cstdint>

#include "platform/file_services.h"

namespace app {

struct MaintenancePass {
  std::int16_t idle_limit;  // 7 from the menu, 14 unattended
  bool deletes_mail;        // the menu's pass deletes the removed players' mail and DATA\dh.dat
};

inline constexpr MaintenancePass kInteractivePass{7, true};
inline constexpr MaintenancePass kUnattendedPass{14, false};

// Rewrites player.dat in the current (game) directory. The new file is built
// whole in maint.tmp (always a new file) and takes player.dat's place in one
// atomic step, so a failure or a crash at any moment leaves the old
// player.dat or the new one. All or nothing: every later step that can fail
// (the room on the disk, DATA and MAIL there, each mail file and dh.dat free
// to delete) is tried first, and a failure before the new player.dat is in
// place changes nothing and removes maint.tmp again. Mail and dh.dat are
// deleted once it is in place; a failure after that says so in the report.
void RunMaintenancePass(platform::FileServices& files, const MaintenancePass& pass);

}  // namespace app
