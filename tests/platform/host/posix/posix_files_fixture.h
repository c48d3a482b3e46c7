#pragma once
// File services over a fresh game directory through PosixHost, whose system
// calls a test can fail, interrupt or cut short.
#include "platform/files/file_services.h"
#include "platform/host/posix/posix_host.h"
#include "tests/platform/host/posix/fault_injecting_system_calls.h"
#include "tests/support/files_fixture.h"

namespace posix_test {

class PosixFilesFixture : public ::testing::Test {
 protected:
  files_test::TemporaryDirectory dir;
  platform::FaultInjectingSystemCalls calls;
  platform::PosixHost host{calls};
  platform::FileServices files{host, dir.Path()};
};

}  // namespace posix_test
