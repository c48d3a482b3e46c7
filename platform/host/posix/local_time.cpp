// A file's time on the local clock, from the C library (localtime_r, POSIX's
// reentrant form, on the TZ the process has).
#include <ctime>

#include "platform/host/local_time.h"

namespace platform::host {

std::optional<LocalDateTime> LocalTimeOf(std::int64_t seconds) {
  const auto moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace platform::host
