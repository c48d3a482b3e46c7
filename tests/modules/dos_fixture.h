#pragma once
// A temporary directory as drive C (also the current drive and directory),
// a directory that does not exist as drive A, and the DOS services over them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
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
    std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
    out << std::string(size, 'x');
    out.close();
    ASSERT_TRUE(out) << relative;
  }
  // A sparse file of any size.
  void MakeFileOfSize(const std::string& relative, std::uintmax_t size) {
    MakeFile(relative);
    std::error_code error;
    std::filesystem::resize_file(Host(relative), size, error);
    ASSERT_FALSE(error) << relative << ": " << error.message();
  }
  void MakeDirectory(const std::string& relative) { ASSERT_TRUE(std::filesystem::create_directory(Host(relative))) << relative; }
  void MakeReadOnly(const std::string& relative) { test_support::MakeReadOnly(Host(relative)); }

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
    // The file clock's moment of that second since 1970 (its epoch differs by system).
    namespace fs = std::filesystem;
    const auto moment = std::chrono::system_clock::from_time_t(mktime(&local));
    std::error_code error;
    fs::last_write_time(Host(relative), fs::file_time_type::clock::from_sys(moment), error);
    ASSERT_FALSE(error) << relative << ": " << error.message();
  }

  platform::DosServices& Dos() { return *dos_; }
  platform::FileServices& Files() { return *files_; }

  std::optional<test_support::TemporaryDirectory> directory_;
  std::string root_;
  std::optional<platform::FileServices> files_;
  std::optional<platform::DosServices> dos_;
};

}  // namespace dos_test
