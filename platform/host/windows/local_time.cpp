// A file's time on the local clock, as Explorer shows it: the moment as a
// FILETIME (100 ns steps since 1601), then the time zone's rule for that
// date (SystemTimeToTzSpecificLocalTime), summer time included.
#include <windows.h>

#include "platform/host/local_time.h"

namespace platform::host {
namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

}  // namespace

std::optional<LocalDateTime> LocalTimeOf(std::int64_t seconds) {
  // A FILETIME holds no moment before 1601, nor one past the year 30827.
  if (seconds < -kSecondsFrom1601To1970 || seconds > INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970) {
    return std::nullopt;
  }
  const auto ticks = static_cast<std::uint64_t>((seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
  FILETIME file_time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{}, local{};
  if (!FileTimeToSystemTime(&file_time, &universal)) return std::nullopt;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) return std::nullopt;
  return LocalDateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace platform::host
