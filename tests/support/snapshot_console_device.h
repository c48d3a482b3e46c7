#pragma once
// The in-memory console that also keeps copies of the screen: each one it was
// shown, and the one at every wait for keys, so a test can see what the
// program showed on the way (the dialogue rows that an action clears before
// it returns, the cursor while a field is edited).
#include <vector>

#include "platform/testing/virtual_console_device.h"

namespace test_support {

class SnapshotConsoleDevice : public platform::VirtualConsoleDevice {
 public:
  void WaitForKeys(std::deque<platform::Key>& keys, std::optional<platform::TimePoint> deadline) override {
    waits_.push_back(last_);
    VirtualConsoleDevice::WaitForKeys(keys, deadline);
  }
  void Present(const platform::ScreenModel& screen) override {
    last_ = screen;
    presented_.push_back(screen);
    VirtualConsoleDevice::Present(screen);
  }
  // The screen each time it was presented.
  const std::vector<platform::ScreenModel>& Presented() const { return presented_; }
  // The screen as each wait for keys found it (polls, timed waits, reads).
  const std::vector<platform::ScreenModel>& Waits() const { return waits_; }

 private:
  platform::ScreenModel last_;
  std::vector<platform::ScreenModel> presented_;
  std::vector<platform::ScreenModel> waits_;
};

}  // namespace test_support
