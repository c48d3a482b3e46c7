#pragma once
// File services over a fresh game directory, through the fault seam.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/testing/fault_injecting_host.h"
#include "platform/files/file_services.h"
#include "tests/support/temporary_directory.h"

namespace files_test {

using test_support::TemporaryDirectory;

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
  TemporaryDirectory dir;
  platform::FaultInjectingHost host;
  platform::FileServices files{host, dir.Path()};
};

}  // namespace files_test
