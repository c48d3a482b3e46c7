// The local date and time from GetLocalTime, and waiting.
#include "platform/core/wall_clock.h"

#include <windows.h>

#include <thread>

namespace platform {
namespace {

class SystemWallClock : public WallClock {
 public:
  LocalDateTime Now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

WallClock& RealWallClock() {
  static SystemWallClock clock;
  return clock;
}

}  // namespace platform
