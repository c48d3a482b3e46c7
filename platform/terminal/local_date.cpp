// Today's date from the system's local time.
#include "platform/terminal/system_terminal.h"

namespace platform {

CivilDate LocalToday() {
  const LocalDateTime now = LocalNow();
  return CivilDate{now.year, now.month, now.day};
}

}  // namespace platform
