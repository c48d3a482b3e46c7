#pragma once
// A fresh directory under /tmp for one test, removed with everything in it
// afterwards, and small helpers to lay out and read back files there.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace files_test {

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "configtool-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    // Read-only entries would not stop the removal, but a read-only directory would.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& bytes, mode_t mode = 0644) const {
    const std::string full = *this / relative;
    {
      std::ofstream out(full, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    ::chmod(full.c_str(), mode);
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const {
    struct stat status {};
    return ::lstat((*this / relative).c_str(), &status) == 0;
  }
  void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(*this / relative); }
  // The names in a directory, sorted.
  std::vector<std::string> Names(const std::string& relative = ".") const {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(*this / relative)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

}  // namespace files_test
