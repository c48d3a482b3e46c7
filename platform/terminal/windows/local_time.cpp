// The local date and time from GetLocalTime.
#include <windows.h>

#include "platform/terminal/system_terminal.h"

namespace platform {

LocalDateTime LocalNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace platform
