// The wall clock of the command line: the system's local time, and waiting.
#include "platform/core/wall_clock.h"

#include <thread>

#include "platform/terminal/system_terminal.h"

namespace platform {
namespace {

class SystemWallClock : public WallClock {
 public:
  LocalDateTime Now() override { return LocalNow(); }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

WallClock& RealWallClock() {
  static SystemWallClock clock;
  return clock;
}

}  // namespace platform
