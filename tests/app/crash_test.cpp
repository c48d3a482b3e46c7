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
  // Each kill lands inside the pass: once maint.tmp is there (a state, not a
  // time, so a slow or loaded machine changes nothing), then after a random
  // part of what is left of a pass. A pass that ends before its kill shows
  // that less was left: the next delays are shorter.
  int killed_inside = 0;
  constexpr int kKillsInside = 12;
  constexpr int kMostRounds = 4 * kKillsInside;
  microseconds left = std::max(shortest_pass - startup, microseconds(1000));
  const auto maint_tmp = dir / "maint.tmp";
  const auto player_dat = dir / "player.dat";
  for (int round = 0; round < kMostRounds && killed_inside < kKillsInside; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    game_test::WriteFile(player_dat, old_players);
    const microseconds delay(std::uniform_int_distribution<microseconds::rep>(0, left.count())(random));
    ChildProcess pass = Start(dir, {"maintain", "--again"});
    // Inside the pass once maint.tmp is made; a pass that ended first left
    // the new player.dat, which is shorter than the old.
    // (A run that never gets there fails the test rather than hanging it.)
    const auto give_up = Clock::now() + std::chrono::minutes(2);
    for (std::error_code error;
         !game_test::fs::exists(maint_tmp, error) && game_test::fs::file_size(player_dat, error) == old_players.size();)
      ASSERT_LT(Clock::now(), give_up) << "the pass made no maint.tmp and did not end";
    std::this_thread::sleep_for(delay);
    pass.Kill();
    const bool killed = pass.Wait() == ChildProcess::kKilled;
    if (!killed) left = std::max(delay, microseconds(1));

    ASSERT_TRUE(game_test::fs::exists(dir / "player.dat")) << "player.dat missing";
    const std::string players = game_test::ReadFile(dir / "player.dat");
    ASSERT_TRUE(players == old_players || players == new_players) << "player.dat partial: " << players.size();
    if (killed && (players == new_players || game_test::fs::exists(dir / "maint.tmp"))) ++killed_inside;

    // The next pass after a crash starts from what the crash left.
    ASSERT_EQ(Start(dir, {"maintain", "--again"}).Wait(), 0);
    const std::string after = game_test::ReadFile(dir / "player.dat");
    if (players == old_players) {
      ASSERT_EQ(after, new_players) << "a stale maint.tmp must add nothing";
    }
  }
  EXPECT_EQ(killed_inside, kKillsInside) << "the kills must land inside the pass (" << records << " records)";
}

}  // namespace
