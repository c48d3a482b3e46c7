// Today's date from the C library's local time (localtime_r, POSIX's reentrant form).
#include "platform/terminal/system_terminal.h"

#include "platform/core/wall_clock.h"

namespace platform {

CivilDate LocalToday() {
  const LocalDateTime now = RealWallClock().Now();
  return CivilDate{now.year, now.month, now.day};
}

}  // namespace platform
