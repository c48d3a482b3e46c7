#pragma once
// A fresh directory under the system's temporary directory for one test,
// removed with everything in it afterwards (read-only entries that a test
// made included), and small helpers to lay out and read back files there.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Nobody may write it (the permissions' write bits off; on Windows the
// read-only attribute).
inline void MakeReadOnly(const std::filesystem::path& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
}

class TemporaryDirectory {
 public:
  // The directory's name starts with `label`.
  explicit TemporaryDirectory(std::string_view label = "configtool") {
    namespace fs = std::filesystem;
    std::random_device seed;
    std::mt19937_64 draw(seed());
    // A name nobody else has: create_directory tells whether it was new.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path path = fs::temp_directory_path() / (std::string(label) + "-" + std::to_string(draw() % 1000000000));
      if (fs::create_directory(path)) {
        path_ = path.generic_string();
        return;
      }
    }
    throw std::runtime_error("no fresh temporary directory");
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

  // `mode`: the permission bits, as far as the system has them.
  void Write(const std::string& relative, const std::string& bytes, unsigned mode = 0644) const {
    const std::string full = *this / relative;
    {
      std::ofstream out(full, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    std::filesystem::permissions(full, static_cast<std::filesystem::perms>(mode));
  }
  // A file's bytes ("" where there is none).
  std::string Read(std::string_view relative) const {
    std::ifstream in(*this / std::string(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(*this / relative, ignored));
  }
  void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(*this / relative); }
  // Sub-directories DATA and MAIL, which make it a game directory.
  void MakeGameDirectory() const {
    for (const char* name : {"/DATA", "/MAIL"}) std::filesystem::create_directory(path_ + name);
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
