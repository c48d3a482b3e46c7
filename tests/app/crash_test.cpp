// A maintenance pass killed at random moments, as a power cut or an
// operator's kill would stop it (SIGKILL; on Windows TerminateProcess): the
// real binary's pass with the unattended rules, in a process of its own.
// player.dat is never missing or partial, only ever the old file or the new
// one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "tests/app/game/game_directory.h"
#include "tests/support/child_process.h"

namespace {

using test_support::ChildProcess;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// configtool with `arguments` in the game directory, its report discarded.
// The command line's pass, not /M's: that one shows its messages for a
// second each. Every round's pass runs with --again: the log would skip
// each one after the first of the day.
ChildProcess Start(const game_test::GameDirectory& dir, const std::vector<std::string>& arguments) {
  return ChildProcess(CONFIGTOOL_BINARY, arguments, dir.Root().string(), ChildProcess::Output::kDiscarded);
}

microseconds Since(Clock::time_point start) { return std::chrono::duration_cast<microseconds>(Clock::now() - start); }

std::string PlayerFile(int records) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(records) * app::game::kPlayerRecordLength);
  for (int i = 0; i < records; ++i) {
    const auto r = game_test::RecordBytes({static_cast<std::int16_t>(i % 30000), static_cast<std::int16_t>(i % 20)});
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

TEST(CrashDuringPass, PlayerFileIsAlwaysOldOrNew) {
  game_test::GameDirectory dir;

  // The pass begins once the program has started: the shortest of a few runs
  // that only start and end (an emulator's or wine's start included).
  microseconds startup = microseconds::max();
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(Start(dir, {"--version"}).Wait(), 0);
    startup = std::min(startup, Since(start));
  }

  // One pass run to its end gives the new file and how long a pass takes.
  // The pass must last at least as long as the program's start, so that
  // most kills land inside it: where a start is slow (wine), the file grows.
  int records = 40000;  // past the 16-bit record numbers too
  std::string old_players;
  microseconds shortest_pass{};
  for (;; records *= 2) {
    old_players = PlayerFile(records);
    game_test::WriteFile(dir / "player.dat", old_players);
    const auto start = Clock::now();
    ASSERT_EQ(Start(dir, {"maintain", "--again"}).Wait(), 0);
    shortest_pass = Since(start);
    if (shortest_pass >= 2 * startup || records >= 320000) break;
  }
  const std::string new_players = game_test::ReadFile(dir / "player.dat");
  ASSERT_NE(new_players, old_players);
  ASSERT_LT(new_players.size(), old_players.size()) << "idle players are removed";

  std::mt19937 random(20261222);
  // Rounds go on until this many kills have landed inside the pass, after it
  // made maint.tmp: on a loaded machine a kill can come early or late.
  int killed_inside = 0;
  constexpr int kKillsInside = 12;
  constexpr int kMostRounds = 4 * kKillsInside;
  for (int round = 0; round < kMostRounds && killed_inside < kKillsInside; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    game_test::WriteFile(dir / "player.dat", old_players);
    // The kills land between the start and the end of the shortest whole
    // pass over the old file seen so far: on a machine whose load falls
    // meanwhile, the first is the slowest.
    const microseconds first = std::min(startup, shortest_pass);
    const microseconds delay(
        std::uniform_int_distribution<microseconds::rep>(first.count(), shortest_pass.count())(random));
    ChildProcess pass = Start(dir, {"maintain", "--again"});
    std::this_thread::sleep_for(delay);
    pass.Kill();
    const bool killed = pass.Wait() == ChildProcess::kKilled;
    // A pass that ended before its kill was a whole pass shorter than the delay.
    if (!killed) shortest_pass = std::min(shortest_pass, delay);

    ASSERT_TRUE(game_test::fs::exists(dir / "player.dat")) << "player.dat missing";
    const std::string players = game_test::ReadFile(dir / "player.dat");
    ASSERT_TRUE(players == old_players || players == new_players) << "player.dat partial: " << players.size();
    if (killed && (players == new_players || game_test::fs::exists(dir / "maint.tmp"))) ++killed_inside;

    // The next pass after a crash starts from what the crash left.
    const auto next_start = Clock::now();
    ASSERT_EQ(Start(dir, {"maintain", "--again"}).Wait(), 0);
    const microseconds next_time = Since(next_start);
    const std::string after = game_test::ReadFile(dir / "player.dat");
    if (players == old_players) {
      ASSERT_EQ(after, new_players) << "a stale maint.tmp must add nothing";
      shortest_pass = std::min(shortest_pass, next_time);
    }
  }
  EXPECT_EQ(killed_inside, kKillsInside) << "the kills must land inside the pass (" << records << " records)";
}

}  // namespace
