// A maintenance pass killed at random moments (SIGKILL, as a power cut or an
// operator's kill would stop it): player.dat is never missing or partial,
// only ever the old file or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "app/daily_maintenance.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "tests/app/game_directory.h"

namespace {

// Runs the unattended pass in a child process working in the current
// directory; returns its pid.
pid_t StartPass() {
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 0;
    try {
      platform::FileServices files;
      app::RunMaintenancePass(files, app::kUnattendedPass);
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(CrashDuringPass, PlayerFileIsAlwaysOldOrNew) {
  game_test::GameDirectory dir;
  constexpr int kRecords = 40000;  // past the 16-bit record numbers too
  std::string old_players;
  old_players.reserve(static_cast<std::size_t>(kRecords) * 123);
  for (int i = 0; i < kRecords; ++i) {
    const auto r = game_test::RecordBytes({static_cast<std::int16_t>(i % 30000), static_cast<std::int16_t>(i % 20)});
    old_players.append(r.begin(), r.end());
  }

  // One pass run to its end gives the new file and how long a pass takes.
  game_test::WriteFile(dir / "player.dat", old_players);
  const auto start = std::chrono::steady_clock::now();
  const int clean = WaitFor(StartPass());
  const auto pass_time = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0);
  const std::string new_players = game_test::ReadFile(dir / "player.dat");
  ASSERT_NE(new_players, old_players);
  ASSERT_LT(new_players.size(), old_players.size()) << "idle players are removed";

  std::mt19937 random(20261222);
  // The kills land within the shortest whole pass over the old file seen so
  // far: on a machine whose load falls meanwhile, the first is the slowest.
  auto shortest_pass = std::chrono::duration_cast<std::chrono::microseconds>(pass_time);
  // Rounds go on until this many kills have landed inside the pass: on a
  // loaded machine a kill can come late, after the pass has ended.
  int killed_before_the_end = 0;
  constexpr int kKillsInside = 12;
  constexpr int kMostRounds = 4 * kKillsInside;
  for (int round = 0; round < kMostRounds && killed_before_the_end < kKillsInside; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    game_test::WriteFile(dir / "player.dat", old_players);
    const pid_t pid = StartPass();
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<std::chrono::microseconds::rep>(0, shortest_pass.count())(random)));
    kill(pid, SIGKILL);
    const int status = WaitFor(pid);
    if (WIFSIGNALED(status)) ++killed_before_the_end;

    ASSERT_TRUE(game_test::fs::exists(dir / "player.dat")) << "player.dat missing";
    const std::string players = game_test::ReadFile(dir / "player.dat");
    ASSERT_TRUE(players == old_players || players == new_players) << "player.dat partial: " << players.size();

    // The next pass after a crash starts from what the crash left.
    const auto next_start = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitFor(StartPass()), 0);
    const auto next_time = std::chrono::steady_clock::now() - next_start;
    const std::string after = game_test::ReadFile(dir / "player.dat");
    if (players == old_players) {
      ASSERT_EQ(after, new_players) << "a stale maint.tmp must add nothing";
      shortest_pass = std::min(shortest_pass, std::chrono::duration_cast<std::chrono::microseconds>(next_time));
    }
  }
  EXPECT_EQ(killed_before_the_end, kKillsInside) << "the kills must land inside the pass";
}

}  // namespace
