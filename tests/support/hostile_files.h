#pragma once
// What a hostile user of the game's account can leave in the game directory
// (links of their own, FIFOs); the state of a file outside the game that must
// come through a run untouched is file_state.h's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/file_state.h"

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
