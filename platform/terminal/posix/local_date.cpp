// Today's date from the C library's local time (localtime_r, POSIX's reentrant form).
#include "platform/terminal/system_terminal.h"

#include <ctime>

namespace platform {

CivilDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace platform
