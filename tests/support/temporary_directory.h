#pragma once
// A fresh directory under the system's temporary directory for one test,
// removed with everything in it afterwards (read-only entries that a test
// made included), and small helpers to lay out and read back files there.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace test_support {

class TemporaryDirectory {
 public:
  // The directory's name starts with `label`.
  explicit TemporaryDirectory(std::string_view label = "configtool") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(label) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A read-only directory would stop the removal.
    for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
      if (!entry.is_symlink(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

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
  // A file's bytes ("" where there is none).
  std::string Read(std::string_view relative) const {
    std::ifstream in(*this / std::string(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const {
    struct stat status {};
    return ::lstat((*this / relative).c_str(), &status) == 0;
  }
  void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(*this / relative); }
  // Sub-directories DATA and MAIL, which make it a game directory.
  void MakeGameDirectory() const {
    for (const char* name : {"/DATA", "/MAIL"}) ::mkdir((path_ + name).c_str(), 0755);
  }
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

}  // namespace test_support
