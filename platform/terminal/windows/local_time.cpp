// The local date and time from GetLocalTime, with its offset from UTC from
// GetTimeZoneInformation (the bias is UTC minus local time, summer time's
// own bias added while it is in force).
#include <windows.h>

#include "platform/terminal/system_terminal.h"

namespace platform {

LocalDateTime LocalNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone{};
  long bias = 0;
  switch (GetTimeZoneInformation(&zone)) {
    case TIME_ZONE_ID_DAYLIGHT: bias = zone.Bias + zone.DaylightBias; break;
    case TIME_ZONE_ID_STANDARD: bias = zone.Bias + zone.StandardBias; break;
    case TIME_ZONE_ID_UNKNOWN: bias = zone.Bias; break;
    default: break;
  }
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, static_cast<int>(-bias)};
}

}  // namespace platform
