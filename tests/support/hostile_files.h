#pragma once
// What a hostile user of the game's account can leave in the game directory
// (links of their own, FIFOs), and the state of a file outside the game that
// must come through a run untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace test_support {

// The game's account, as far as the tests go: a user that is neither root nor
// the one running the tests.
inline constexpr uid_t kOtherUser = 65534;

// Links of another user can only be made by root (lchown).
inline bool CanGiveFilesAway() { return ::geteuid() == 0; }

// A symbolic link at `link` to `target`; `foreign`: owned by kOtherUser.
inline void MakeLink(const std::string& target, const std::string& link, bool foreign) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
  if (foreign) {
    ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0) << link;
  }
}

// A file's bytes, permissions and owner as lstat and a read give them.
struct FileState {
  bool exists = false;
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  nlink_t links = 0;
  bool operator==(const FileState&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const FileState& s) {
  if (!s.exists) return os << "(no file)";
  return os << s.bytes.size() << " bytes, mode " << std::oct << s.mode << std::dec << ", owner " << s.owner << ":"
            << s.group << ", " << s.links << " links";
}

inline FileState StateOf(const std::string& path) {
  FileState state;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return state;
  state.exists = true;
  state.mode = status.st_mode;
  state.owner = status.st_uid;
  state.group = status.st_gid;
  state.links = status.st_nlink;
  if (S_ISREG(status.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  return state;
}

// What a symbolic link says ("" where the path is no link).
inline std::string LinkTarget(const std::string& path) {
  char buffer[4096];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  return length < 0 ? "" : std::string(buffer, static_cast<std::size_t>(length));
}

// Watches over an action that must not wait on a FIFO: should it still be
// running after ten seconds, the FIFO is opened at both ends once, which ends
// any open waiting on it (and leaves reads at their end), so a regression
// fails the test instead of hanging it.
class FifoRescue {
 public:
  explicit FifoRescue(std::string fifo) : fifo_(std::move(fifo)), watcher_([this] { Watch(); }) {}
  ~FifoRescue() { Finish(); }
  FifoRescue(const FifoRescue&) = delete;
  FifoRescue& operator=(const FifoRescue&) = delete;

  // The action is over; true where it needed the rescue.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    return rescued_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_changed_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
    rescued_ = true;
    const int fd = ::open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }

  std::string fifo_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  bool rescued_ = false;
  std::thread watcher_;
};

}  // namespace test_support
