// The exit status of a run: 0 when it ends through "Quit Config", 1 when it
// ends with the fatal error report, so that a batch job or cron can tell.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/config_tool.h"
#include "platform/console/keys.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/support/files_fixture.h"

namespace files_test {
namespace {

// A keyboard that fails at its first read.
class FailingKeyboard : public platform::VirtualConsoleDevice {
 public:
  void WaitForKeys(std::deque<platform::Key>&, std::optional<platform::TimePoint>) override {
    throw platform::FatalError("Device I/O error");
  }
};

// Standard output captured for the length of a test.
class CapturedOutput {
 public:
  CapturedOutput() : previous_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(previous_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* previous_;
};

TEST_F(FilesFixture, QuitEndsWithStatusZero) {
  platform::VirtualConsoleDevice device;
  device.SetInteractive(false);
  const platform::Key down = platform::ExtendedKey(platform::scan::kDown);
  device.Type({down, down, down, platform::kEnterKey});
  platform::Console console(device);
  EXPECT_EQ(app::RunConfigTool("", console, files), 0);
}

TEST_F(FilesFixture, FatalErrorEndsWithStatusOneAndTheReportOnStandardOutput) {
  FailingKeyboard device;
  device.SetInteractive(false);
  platform::Console console(device);
  CapturedOutput output;
  EXPECT_EQ(app::RunConfigTool("", console, files), 1);
  EXPECT_EQ(output.Text().substr(0, 38), "\r\nDevice I/O error in module CONFIG   ");
}

}  // namespace
}  // namespace files_test
