#pragma once
// File services over a fresh game directory, through the fault seam.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

class FilesFixture : public ::testing::Test {
 protected:
  TemporaryDirectory dir;
  platform::FaultInjectingHost host;
  platform::FileServices files{host, dir.Path()};
};

}  // namespace files_test
