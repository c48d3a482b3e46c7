// The maintenance pass, each figure measured side by side with what it is
// compared with, in one run:
// - in one process: the pass against copying the same player.dat through a
//   64 KiB buffer with fsync, on 32,766 and 1,000,000 records;
// - as whole processes: the unattended pass in a process of its own
//   (maintenance_pass_once, the pass without the screen's waits) against
//   `dd if=player.dat of=copy.dat bs=1M conv=fsync`, interleaved, and the pass
//   process's peak memory. Targets: pass / dd <= 1.25 on 1,000,000 records,
//   peak memory below 4 MB and flat in the file's size;
// - the menu's pass (7 days, mail deleted) on 60,000 players with a mail file
//   each, removing 30,000 against removing none. Target: <= 1.5.
//
// The game directories go under $MAINTENANCE_BENCH_DIR, else the current
// directory: run it on the disk the game lives on (tmpfs makes fsync free).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game/maintenance_pass.h"
#include "app/game/player_record.h"
#include "bench/bench_game.h"
#include "bench/timed_process.h"
#include "platform/files/file_services.h"
#include "platform/host/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::BenchGame;

// The lines printed after the benchmarks' table: the ratios against their targets.
std::vector<std::string> summary;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double TimedPass(const BenchGame& game, const app::game::MaintenancePass& pass) {
  platform::FileServices files(platform::host::RealHost(), fs::absolute(game.Dir()).string());
  const auto start = std::chrono::steady_clock::now();
  app::game::RunMaintenancePass(files, pass);
  const double seconds = Seconds(start);
  platform::ReleaseEndingSignals();  // held from the pass's rename: Ctrl-C still ends the bench
  return seconds;
}

void AddSummary(const char* what, long records, double ratio, const char* target) {
  char line[200];
  std::snprintf(line, sizeof line, "%-44s %9ld records: %6.2f   %s", what, records, ratio, target);
  summary.emplace_back(line);
}

// Each iteration copies player.dat with fsync and then runs the pass on it,
// so both meet the same state of the machine; the time reported is the
// pass's, the ratio the median of the iterations' ratios.
void BM_PassAgainstCopy(benchmark::State& state) {
  const BenchGame game(state.range(0));
  std::vector<double> passes, copies, ratios;
  for (auto _ : state) {
    game.Restore();
    const auto copy_start = std::chrono::steady_clock::now();
    bench::CopyWithSync(game.Dir() / "player.dat", game.Dir() / "copy.dat");
    const double copy = Seconds(copy_start);
    const double pass = TimedPass(game, app::game::kUnattendedPass);
    state.SetIterationTime(pass);
    passes.push_back(pass);
    copies.push_back(copy);
    ratios.push_back(pass / copy);
  }
  state.counters["pass_ms"] = Median(passes) * 1000;
  state.counters["copy_ms"] = Median(copies) * 1000;
  state.counters["pass/copy"] = Median(ratios);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 123);
  AddSummary("pass / 64 KiB copy, in one process", state.range(0), Median(ratios), "(64 KiB buffer, no target)");
}

BENCHMARK(BM_PassAgainstCopy)->Arg(32766)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The pass and dd as processes, from the spawn to the exit, each on a
// player.dat just restored; who goes first alternates.
void BM_PassProcessAgainstDd(benchmark::State& state) {
  const BenchGame game(state.range(0));
  const std::string dir = fs::absolute(game.Dir()).string();
  const std::vector<std::string> pass{MAINTENANCE_PASS_ONCE, dir};
  const std::vector<std::string> dd{"dd", "if=" + dir + "/player.dat", "of=" + dir + "/copy.dat",
                                    "bs=1M", "conv=fsync", "status=none"};
  std::vector<double> passes, dds, ratios;
  long peak_kib = 0;
  for (auto _ : state) {
    double pass_seconds = 0;
    double dd_seconds = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool pass_turn = (turn == 0) == (passes.size() % 2 == 0);
      game.Restore();
      const bench::ProcessRun run = bench::RunTimed(pass_turn ? pass : dd);
      if (run.status != 0) {
        state.SkipWithError(pass_turn ? "the pass failed" : "dd failed");
        return;
      }
      if (pass_turn) peak_kib = std::max(peak_kib, std::stol(run.output));
      (pass_turn ? pass_seconds : dd_seconds) = run.seconds;
    }
    state.SetIterationTime(pass_seconds);
    passes.push_back(pass_seconds);
    dds.push_back(dd_seconds);
    ratios.push_back(pass_seconds / dd_seconds);
  }
  state.counters["pass_ms"] = Median(passes) * 1000;
  state.counters["dd_ms"] = Median(dds) * 1000;
  state.counters["pass/dd"] = Median(ratios);
  state.counters["peak_KiB"] = static_cast<double>(peak_kib);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 123);
  AddSummary("pass / dd bs=1M conv=fsync, as processes", state.range(0), Median(ratios), "target <= 1.25");
  char line[200];
  std::snprintf(line, sizeof line, "%-44s %9ld records: %6ld KiB  target < 4096", "peak memory of the pass process",
                state.range(0), peak_kib);
  summary.emplace_back(line);
}

BENCHMARK(BM_PassProcessAgainstDd)->Arg(32766)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The deletes alone that the pass removing half must make: the mail files of
// the even players unlinked one by one, then MAIL flushed once. No pass can
// delete them faster, so this is the floor under that pass's time.
double TimedDeletesAlone(const BenchGame& game, long players, std::int16_t (*mail_number)(long)) {
  const fs::path mail = game.Dir() / "MAIL";
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < players; i += 2) {
    const std::string name = (mail / ("m" + std::to_string(mail_number(i)) + ".dat")).string();
    if (::unlink(name.c_str()) != 0) return -1;
  }
  const int fd = ::open(mail.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || ::fsync(fd) != 0) return -1;
  ::close(fd);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The menu's pass over 60,000 players, each with a mail file: half of them
// idle for 6 days (removed, their mail deleted) against none idle. Both game
// directories are restored before each pass; who goes first alternates.
void BM_MenuPassRemovingHalf(benchmark::State& state) {
  constexpr long kPlayers = 60000;
  std::int16_t (*mail_number)(long) = [](long i) { return static_cast<std::int16_t>(i - kPlayers / 2); };
  const BenchGame none("menu-removing-none", kPlayers, [&](long i, app::game::PlayerRecord& r) {
    r.mail_file_no = mail_number(i);
    r.idle_days = 0;
  });
  const BenchGame half("menu-removing-half", kPlayers, [&](long i, app::game::PlayerRecord& r) {
    r.mail_file_no = mail_number(i);
    r.idle_days = i % 2 == 0 ? 6 : 0;
  });
  std::vector<double> removing, keeping, ratios, floors;
  for (auto _ : state) {
    double removing_seconds = 0;
    double keeping_seconds = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool removing_turn = (turn == 0) == (ratios.size() % 2 == 0);
      const BenchGame& game = removing_turn ? half : none;
      game.Restore();
      game.RestoreMail();
      (removing_turn ? removing_seconds : keeping_seconds) = TimedPass(game, app::game::kInteractivePass);
    }
    if (fs::file_size(half.Dir() / "player.dat") != static_cast<std::uintmax_t>(kPlayers / 2) * 123) {
      state.SkipWithError("the pass did not remove half of the players");
      return;
    }
    half.RestoreMail();
    const double deletes_seconds = TimedDeletesAlone(half, kPlayers, mail_number);
    if (deletes_seconds < 0) {
      state.SkipWithError("the mail files to delete were not there");
      return;
    }
    floors.push_back(removing_seconds / deletes_seconds);
    state.SetIterationTime(removing_seconds);
    removing.push_back(removing_seconds);
    keeping.push_back(keeping_seconds);
    ratios.push_back(removing_seconds / keeping_seconds);
  }
  state.counters["removing_ms"] = Median(removing) * 1000;
  state.counters["none_ms"] = Median(keeping) * 1000;
  state.counters["removing/none"] = Median(ratios);
  state.counters["removing/deletes"] = Median(floors);
  AddSummary("menu pass removing 30,000 / removing none", kPlayers, Median(ratios), "target <= 1.5");
  AddSummary("menu pass removing 30,000 / its 30,000 deletes alone", kPlayers, Median(floors),
             "(the floor of that pass, no target)");
}

BENCHMARK(BM_MenuPassRemovingHalf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Peak resident memory (KiB) of a process that sets up the file services and
// stops before the pass: what the pass's own figure is to be read against.
long IdleProcessKiB(const BenchGame& game) {
  const bench::ProcessRun run = bench::RunTimed({MAINTENANCE_PASS_ONCE, game.Dir().string(), "--idle"});
  return run.status == 0 ? std::stol(run.output) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  for (const std::string& line : summary) std::printf("%s\n", line.c_str());
  for (long n : {32766L, 1000000L})
    std::printf("%-44s %9ld records: %6ld KiB\n", "peak memory of a process without the pass", n,
                IdleProcessKiB(BenchGame(n)));
  benchmark::Shutdown();
  return 0;
}
