#pragma once
// File services over a fresh game directory through PosixHost, whose system
// calls a test can fail, interrupt or cut short.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/file_services.h"
#include "platform/host/posix/posix_host.h"
#include "tests/platform/host/posix/fault_injecting_system_calls.h"
#include "tests/support/files_fixture.h"

namespace files_test {

// A file of the game's nodes: another owner (where the tests run as root, who
// can give files away) and its own permissions, which a replacement keeps.
class NodesFile {
 public:
  NodesFile(const std::string& path, mode_t mode) : path_(path), mode_(mode), root_(::geteuid() == 0) {
    ::chmod(path.c_str(), mode);
    if (root_) {
      EXPECT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
    }
  }
  void ExpectKept() const {
    struct stat status {};
    ASSERT_EQ(::stat(path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode_);
    if (!root_) return;
    EXPECT_EQ(status.st_uid, kOwner);
    EXPECT_EQ(status.st_gid, kGroup);
  }

 private:
  static constexpr uid_t kOwner = 4321;
  static constexpr gid_t kGroup = 4322;
  std::string path_;
  mode_t mode_;
  bool root_;
};

}  // namespace files_test

namespace posix_test {

class PosixFilesFixture : public ::testing::Test {
 protected:
  files_test::TemporaryDirectory dir;
  platform::FaultInjectingSystemCalls calls;
  platform::PosixHost host{calls};
  platform::FileServices files{host, dir.Path()};
};

}  // namespace posix_test
