#pragma once
// The in-memory console that also keeps the screen as it was at every wait,
// so a test can see the dialogue rows that an action clears before it returns.
#include <vector>

#include "platform/virtual_console_device.h"

namespace game_test {

class SnapshotConsoleDevice : public platform::VirtualConsoleDevice {
 public:
  void WaitForKeys(std::deque<platform::Key>& keys, std::optional<platform::TimePoint> deadline) override {
    waits_.push_back(last_);
    VirtualConsoleDevice::WaitForKeys(keys, deadline);
  }
  void Present(const platform::ScreenModel& screen) override {
    last_ = screen;
    VirtualConsoleDevice::Present(screen);
  }
  // The screen as each wait for keys found it (polls, timed waits, reads).
  const std::vector<platform::ScreenModel>& Waits() const { return waits_; }

 private:
  platform::ScreenModel last_;
  std::vector<platform::ScreenModel> waits_;
};

}  // namespace game_test
