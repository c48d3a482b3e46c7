#pragma once
// An in-memory console device that keeps a copy of the screen each time it is
// shown, that is each time the program waits for a key.
#include <vector>

#include "platform/virtual_console_device.h"

namespace editor_test {

class SnapshotDevice : public platform::VirtualConsoleDevice {
 public:
  void Present(const platform::ScreenModel& screen) override {
    VirtualConsoleDevice::Present(screen);
    shown.push_back(screen);
  }
  std::vector<platform::ScreenModel> shown;
};

}  // namespace editor_test
