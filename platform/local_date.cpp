/*
 * One clock reading supplies year, month and day, so midnight cannot split them.
 */
#include "platform/local_date.h"

#include "platform/wall_clock.h"

namespace platform {

CivilDate LocalToday() {
  const LocalDateTime now = RealWallClock().Now();
  return CivilDate{now.year, now.month, now.day};
}

}  // namespace platform
