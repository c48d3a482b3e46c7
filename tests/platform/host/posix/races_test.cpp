// What others do to the game directory between two of PosixHost's system
// calls: a file renamed over the name before the lock, a link or FIFO put
// under the name before the open, and a failed step of the walk to a
// directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include "tests/platform/host/posix/posix_files_fixture.h"
#include "tests/support/hostile_files.h"

namespace posix_test {
namespace {

using files_test::FatalMessage;
using files_test::TemporaryDirectory;
using platform::FileMode;
using platform::Sharing;
using test_support::FileState;
using test_support::StateOf;

// Between our open and our lock a node renames a new file over the name; the
// services must end up holding the file the name now stands for.
class RenameBeforeTheLock : public platform::PosixSystemCalls {
 public:
  std::string replacement;
  std::string path;
  int SetLock(int fd, struct flock& lock) override {
    if (!replacement.empty()) {
      std::rename(replacement.c_str(), path.c_str());
      replacement.clear();
    }
    return PosixSystemCalls::SetLock(fd, lock);
  }
};

TEST(PathRecheck, FileRenamedOverBeforeTheLockIsOpenedAgain) {
  TemporaryDirectory dir;
  dir.Write("player.dat", "old\r\n");
  dir.Write("incoming", "renamed in meanwhile\r\n");
  RenameBeforeTheLock calls;
  calls.replacement = dir / "incoming";
  calls.path = dir / "player.dat";
  platform::PosixHost host(calls);
  platform::FileServices files(host, dir.Path());
  files.Open("player.dat", 1, FileMode::kInput, Sharing::kExclusive);
  EXPECT_EQ(files.ReadLine(1), "renamed in meanwhile");
}

// A record file written in place, as the hostile names' tests write it.
void WriteRecord(platform::FileServices& files, const std::string& name) {
  files.Open(name, 1, FileMode::kRecord, Sharing::kExclusive, 4);
  const std::uint8_t record[4] = {1, 2, 3, 4};
  files.Truncate(1);
  files.PutRecord(1, 1, record);
  files.Close(1);
}

// A folder outside the game with a file that only root may read.
class Hostile : public PosixFilesFixture {
 protected:
  void SetUp() override {
    outside.Write("secret", "root:x:0:0:root:/root:/bin/bash\n", 0600);
    secret_before = StateOf(outside / "secret");
  }
  TemporaryDirectory outside;
  FileState secret_before;
};

// A link put under the name between the look at it and the open: the open
// itself refuses it (a FIFO too, without waiting).
class SwapBeforeTheOpen : public platform::PosixSystemCalls {
 public:
  std::string swap_in;  // renamed over `name` at its first open
  std::string name;
  std::string path;
  int OpenAt(int directory_fd, const std::string& opened, int flags, mode_t mode) override {
    if (opened == name && !swap_in.empty()) {
      EXPECT_EQ(::rename(swap_in.c_str(), path.c_str()), 0);
      swap_in.clear();
    }
    return PosixSystemCalls::OpenAt(directory_fd, opened, flags, mode);
  }
};

TEST_F(Hostile, WhatIsSwappedInBeforeTheOpenIsRefusedByTheOpen) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link");
    TemporaryDirectory game;
    game.Write("player.dat", "records");
    SwapBeforeTheOpen swapping;
    swapping.swap_in = game / "incoming";
    swapping.name = "player.dat";
    swapping.path = game / "player.dat";
    if (fifo) {
      ASSERT_EQ(::mkfifo((game / "incoming").c_str(), 0644), 0);
    } else {
      test_support::MakeLink(outside / "secret", game / "incoming", false);
    }
    platform::PosixHost swapping_host(swapping);
    platform::FileServices services(swapping_host, game.Path());
    test_support::FifoRescue rescue(game / "player.dat");
    EXPECT_EQ(FatalMessage([&] { WriteRecord(services, "player.dat"); }),
              fifo ? "Not a regular file: player.dat" : "File is a link: player.dat");
    EXPECT_FALSE(rescue.Finish());
    services.CloseAll();
    EXPECT_EQ(StateOf(outside / "secret"), secret_before);
  }
}

// A step of the walk that fails ends the operation with the system's message;
// the link it was to follow is not taken as a directory of its own.
TEST_F(Hostile, FailedStepOfTheWalkStopsTheOperation) {
  outside.MakeDirectory("mail");
  test_support::MakeLink(outside / "mail", dir / "MAIL", false);
  for (const platform::SystemCall step : {platform::SystemCall::kOpenEntry, platform::SystemCall::kReadLink}) {
    calls.FailCall(1, EIO, step);
    EXPECT_EQ(FatalMessage([&] {
                files.Open("MAIL\\m1.dat", 1, FileMode::kOutput, Sharing::kExclusive);
                files.WriteLine(1, "new text");
                files.Close(1);
              }),
              "Device I/O error");
    files.CloseAll();
    EXPECT_TRUE(outside.Names("mail").empty());
  }
}

}  // namespace
}  // namespace posix_test
