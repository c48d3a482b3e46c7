/*
 * Reads and sleeps on std::chrono::steady_clock, which changes to the system's date and time do
 * not move.
 */
#include "platform/terminal/steady_clock.h"

#include <thread>

namespace platform {
namespace {

class SystemSteadyClock : public SteadyClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint until) override { std::this_thread::sleep_until(until); }
};

}  // namespace

SteadyClock& RealSteadyClock() {
  static SystemSteadyClock clock;
  return clock;
}

// A deadline already past returns at once, without a sleep.
void SleepToDeadline(SteadyClock& clock, TimePoint deadline) {
  while (clock.Now() < deadline) clock.SleepUntil(deadline);
}

}  // namespace platform
