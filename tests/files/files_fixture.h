#pragma once
// File services over a fresh game directory, through the fault seam.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos_errors.h"
#include "platform/fatal_error.h"
#include "platform/fault_injecting_system_calls.h"
#include "platform/file_services.h"
#include "tests/files/temp_directory.h"

namespace files_test {

// The message of the FatalError that `action` throws; "(none)" where it throws none.
inline std::string FatalMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::FatalError& error) {
    return error.Message();
  }
  return "(none)";
}

class FilesFixture : public ::testing::Test {
 protected:
  TempDirectory dir;
  platform::FaultInjectingSystemCalls calls;
  platform::FileServices files{calls, dir.Path()};
};

}  // namespace files_test
