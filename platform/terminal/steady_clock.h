#pragma once
// The monotonic clock the devices on the real clock wait on. A system's
// sleep may wake a little before the time asked for (Windows' does, by
// most of a millisecond), so a wait to a deadline loops until it is there;
// tests put a clock of their own in its place.
#include "platform/console/console_device.h"

namespace platform {

class SteadyClock {
 public:
  virtual ~SteadyClock() = default;
  virtual TimePoint Now() = 0;
  // Sleeps until about `until`; may return early.
  virtual void SleepUntil(TimePoint until) = 0;
};

// The process's steady clock.
SteadyClock& RealSteadyClock();

// Sleeps until `clock` says `deadline` has come.
void SleepToDeadline(SteadyClock& clock, TimePoint deadline);

}  // namespace platform
