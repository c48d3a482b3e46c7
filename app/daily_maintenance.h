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
  bool deletes_mail;        // the menu's pass deletes the removed players' mail
};

inline constexpr MaintenancePass kInteractivePass{7, true};
inline constexpr MaintenancePass kUnattendedPass{14, false};

// Rewrites player.dat in the current (game) directory. The new file is built
// whole in maint.tmp and takes player.dat's place in one atomic step, so a
// failure or a crash at any moment leaves the old player.dat or the new one.
// Mail is deleted only once the new player.dat is in place.
void RunMaintenancePass(platform::FileServices& files, const MaintenancePass& pass);

}  // namespace app
