// The local date and time from the C library (localtime_r, POSIX's reentrant form), and waiting.
#include "platform/core/wall_clock.h"

#include <ctime>
#include <thread>

namespace platform {
namespace {

class SystemWallClock : public WallClock {
 public:
  LocalDateTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

WallClock& RealWallClock() {
  static SystemWallClock clock;
  return clock;
}

}  // namespace platform
