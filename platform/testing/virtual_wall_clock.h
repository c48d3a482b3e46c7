#pragma once
// A wall clock for tests: the local date and time the test sets, and sleeps
// that take no real time (each is counted and passes on the clock's time).
#include <chrono>

#include "platform/core/wall_clock.h"

namespace platform {

class VirtualWallClock : public WallClock {
 public:
  explicit VirtualWallClock(LocalDateTime now = {}) : now_(now) {}

  LocalDateTime Now() override { return now_; }
  void Sleep(std::chrono::milliseconds duration) override {
    ++sleeps_;
    slept_ += duration;
  }

  void Set(LocalDateTime now) { now_ = now; }
  int Sleeps() const { return sleeps_; }
  std::chrono::milliseconds Slept() const { return slept_; }

 private:
  LocalDateTime now_;
  int sleeps_ = 0;
  std::chrono::milliseconds slept_{0};
};

}  // namespace platform
