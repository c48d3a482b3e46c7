// Today's date from the wall clock's local time.
#include "platform/terminal/system_terminal.h"

#include "platform/core/wall_clock.h"

namespace platform {

CivilDate LocalToday() {
  const LocalDateTime now = RealWallClock().Now();
  return CivilDate{now.year, now.month, now.day};
}

}  // namespace platform
