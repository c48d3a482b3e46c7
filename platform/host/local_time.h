#pragma once
// A moment of the disk (a file's time, in seconds since 1970-01-01 00:00 UTC)
// as the date and time on the system's local clock at that moment, its
// summer time included.
#include <cstdint>
#include <optional>

#include "platform/core/wall_clock.h"

namespace platform::host {

// None where the system cannot tell that moment's local time.
std::optional<LocalDateTime> LocalTimeOf(std::int64_t seconds);

}  // namespace platform::host
