#pragma once
// A temporary directory as drive C (also the current drive and directory),
// a directory that does not exist as drive A, and the DOS services over them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos/dos_services.h"
#include "platform/files/file_services.h"
#include "platform/host/host.h"
#include "tests/support/temporary_directory.h"

namespace dos_test {

struct LocalTime {
  int year, month, day, hour, minute, second;
};

class DosDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.emplace("dos_test");
    root_ = directory_->Path();
    files_.emplace(platform::host::RealHost(), root_);
    platform::DriveTable& drives = files_->Drives();
    drives.Clear();
    drives.Map('C', root_);
    drives.Map('A', root_ + "/absent");
    drives.SetCurrentDrive('C');
    dos_.emplace(*files_);
  }
  void TearDown() override {
    dos_.reset();
    files_.reset();
    directory_.reset();
  }

  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void MakeFile(const std::string& relative, std::size_t size = 0) {
    int fd = open(Host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << relative;
    std::string bytes(size, 'x');
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(size));
    close(fd);
  }
  // A sparse file of any size.
  void MakeFileOfSize(const std::string& relative, off_t size) {
    int fd = open(Host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << relative;
    ASSERT_EQ(ftruncate(fd, size), 0) << relative;
    close(fd);
  }
  void MakeDirectory(const std::string& relative) { ASSERT_EQ(mkdir(Host(relative).c_str(), 0755), 0) << relative; }
  void MakeReadOnly(const std::string& relative) { ASSERT_EQ(chmod(Host(relative).c_str(), 0444), 0); }

  // The modification time, given in local time.
  void SetModified(const std::string& relative, LocalTime when) {
    std::tm local{};
    local.tm_year = when.year - 1900;
    local.tm_mon = when.month - 1;
    local.tm_mday = when.day;
    local.tm_hour = when.hour;
    local.tm_min = when.minute;
    local.tm_sec = when.second;
    local.tm_isdst = -1;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = mktime(&local);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0) << relative;
  }

  platform::DosServices& Dos() { return *dos_; }
  platform::FileServices& Files() { return *files_; }

  std::optional<test_support::TemporaryDirectory> directory_;
  std::string root_;
  std::optional<platform::FileServices> files_;
  std::optional<platform::DosServices> dos_;
};

}  // namespace dos_test
