#pragma once
// The local date and time, and waiting, for the command line: a backup folder
// is named after the moment it is made, and a run may wait for a game node to
// let go of a file. Tests put a clock of their own in its place.
#include <chrono>

namespace platform {

struct LocalDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utc_offset_minutes = 0;  // local time minus UTC at that moment (+60 for CET)
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual LocalDateTime Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The system's clock in the local time zone.
WallClock& RealWallClock();

}  // namespace platform
