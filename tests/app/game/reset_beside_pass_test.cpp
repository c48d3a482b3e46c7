// A reset and a maintenance pass in the same instant: each started inside
// the other at every one of its host calls, the other paused at every one of
// its own, so that every way the two can interleave at a call is tried. The
// two must run one after the other: the old players never come back, and a
// run that a hold stopped changed nothing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/game/maintenance_pass.h"
#include "app/game/reset_files.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/file_services.h"
#include "platform/testing/fault_injecting_host.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

const std::vector<game_test::Player> kPlayers = {{1, 0}, {2, 20}};

// How a run ended: done, refused by the other's hold with nothing changed,
// or anything else (a failure to report).
enum class Ended { kDone, kHeldNothingChanged, kOther };

Ended Run(const std::function<void()>& action, std::string& why) {
  try {
    action();
    return Ended::kDone;
  } catch (const platform::FatalError& error) {
    why = error.Message() + " / " + error.AlreadyDone();
    if (error.DosError() == platform::dos_error::kSharingViolation && error.AlreadyDone().empty()) {
      return Ended::kHeldNothingChanged;
    }
    return Ended::kOther;
  }
}

// One signal between the two threads.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

struct Interleaving {
  bool reached = false;         // the first run made k calls
  bool second_paused = false;   // ... and the second j
  Ended first = Ended::kOther, second = Ended::kOther;
  std::string first_why, second_why;
};

// `first` runs; before its k-th host call `second` starts in a thread of its
// own and runs until its j-th call, where it waits until `first` has ended.
using Action = std::function<void(platform::FileServices&)>;
Interleaving Interleave(const game_test::GameDirectory& dir, const Action& first, const Action& second, int k, int j) {
  Interleaving result;
  platform::FaultInjectingHost first_host;
  platform::FaultInjectingHost second_host;
  Gate paused_or_done;
  Gate first_done;
  std::optional<std::thread> other;
  second_host.BeforeCall(j, [&] {
    result.second_paused = true;
    paused_or_done.Open();
    first_done.Wait();
  });
  first_host.BeforeCall(k, [&] {
    result.reached = true;
    other.emplace([&] {
      platform::FileServices files(second_host, dir.Root().string());
      result.second = Run([&] { second(files); }, result.second_why);
      files.CloseAll();
      paused_or_done.Open();
    });
    paused_or_done.Wait();
  });
  {
    platform::FileServices files(first_host, dir.Root().string());
    result.first = Run([&] { first(files); }, result.first_why);
    files.CloseAll();
  }
  first_done.Open();
  if (other) other->join();
  return result;
}

void LayOut(const game_test::GameDirectory& dir) {
  dir.WritePlayers(kPlayers);
  for (const auto& p : kPlayers) dir.WriteMail(p.mail_file_no);
  game_test::WriteFile(dir / "DATA" / "dh.dat", "history");
  game_test::WriteFile(dir / "DATA" / "umn.dat", " 42 \r\n");
}

void Reset(platform::FileServices& files) { app::game::ResetGameFiles(files); }
void Pass(platform::FileServices& files) { app::game::RunMaintenancePass(files, app::game::kInteractivePass); }

// Every k of the first and j of the second, until the runs make fewer calls.
void EveryInterleaving(const Action& first, const Action& second, bool reset_first) {
  int tried = 0, both_done = 0, one_held = 0;
  for (int k = 1;; ++k) {
    bool reached_any = false;
    for (int j = 1;; ++j) {
      game_test::GameDirectory dir;
      LayOut(dir);
      const Interleaving run = Interleave(dir, first, second, k, j);
      if (!run.reached) break;
      reached_any = true;
      const bool last_j = !run.second_paused;  // the second ran to its end before its j-th call
      SCOPED_TRACE("first run's call " + std::to_string(k) + ", second run paused at its call " + std::to_string(j));
      ++tried;
      const Ended reset = reset_first ? run.first : run.second;
      const Ended pass = reset_first ? run.second : run.first;
      EXPECT_NE(reset, Ended::kOther) << run.first_why << " | " << run.second_why;
      EXPECT_NE(pass, Ended::kOther) << run.first_why << " | " << run.second_why;
      // Whichever came last, no player of before the reset is left.
      const game_test::fs::path player_file = dir / "player.dat";
      const bool player_file_there = game_test::fs::exists(player_file);
      if (reset == Ended::kDone) {
        EXPECT_TRUE(!player_file_there || game_test::ReadFile(player_file).empty())
            << "the players came back: " << game_test::ReadFile(player_file).size() << " bytes";
        EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 1 \r\n");
        EXPECT_TRUE(dir.Mail().empty());
      } else {
        // The pass held the game: the reset changed nothing, the pass is whole.
        EXPECT_EQ(pass, Ended::kDone);
        ASSERT_TRUE(player_file_there);
        EXPECT_EQ(game_test::ReadFile(player_file), game_test::Bytes({{1, 1}}));
        EXPECT_EQ(game_test::ReadFile(dir / "DATA" / "umn.dat"), " 42 \r\n");
      }
      if (reset == Ended::kDone && pass == Ended::kDone) ++both_done;
      if (reset == Ended::kHeldNothingChanged || pass == Ended::kHeldNothingChanged) ++one_held;
      if (::testing::Test::HasFailure()) return;  // one interleaving's report is enough
      if (last_j) break;
    }
    if (!reached_any) break;
  }
  EXPECT_GT(tried, 100) << "the runs must reach their file operations";
  EXPECT_GT(both_done, 0) << "some interleavings let both run, one after the other";
  EXPECT_GT(one_held, 0) << "some interleavings meet the other's hold";
}

TEST(ResetBesidePass, PassStartedAtEachCallOfTheReset) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  EveryInterleaving(Reset, Pass, true);
}

TEST(ResetBesidePass, ResetStartedAtEachCallOfThePass) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  EveryInterleaving(Pass, Reset, false);
}

}  // namespace
