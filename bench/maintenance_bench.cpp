// The maintenance pass against copying the same player.dat with fsync, side
// by side in each iteration, on 32,766 and 1,000,000 records; then the pass's peak memory in a
// process of its own for both sizes. Targets: pass / copy <= 1.5 (the pass
// reads the file up to twice and writes it once), peak memory below 4 MB and
// flat in the file's size.
//
// The game directory goes under $MAINTENANCE_BENCH_DIR, else the current
// directory: run it on the disk the game lives on (tmpfs makes fsync free).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/daily_maintenance.h"
#include "app/player_record.h"
#include "platform/file_services.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchRoot() {
  const char* dir = std::getenv("MAINTENANCE_BENCH_DIR");
  return fs::path(dir ? dir : ".") / "maintenance-bench";
}

// Copies `from` to `to` with a 64 KiB buffer and fsyncs it: what any careful
// rewrite of the file costs at least.
void CopyWithSync(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) throw std::runtime_error("cannot open for the copy");
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) throw std::runtime_error("read");
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) throw std::runtime_error("write");
      done += put;
    }
  }
  if (::fsync(out) != 0) throw std::runtime_error("fsync");
  ::close(in);
  ::close(out);
}

// A game directory with N players that no pass removes, so every pass copies
// every record, and the original kept aside to start each run afresh.
class BenchGame {
 public:
  explicit BenchGame(long records) : dir_(BenchRoot() / std::to_string(records)) {
    fs::create_directories(dir_ / "DATA");
    fs::create_directories(dir_ / "MAIL");
    const fs::path original = dir_ / "original.dat";
    if (fs::exists(original) && fs::file_size(original) == static_cast<std::uintmax_t>(records) * 123) return;
    std::FILE* f = std::fopen(original.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + original.string());
    for (long i = 0; i < records; ++i) {
      app::PlayerRecord r;
      app::SetTextField(r.name_a, "Player " + std::to_string(i));
      app::SetTextField(r.name_b, "P" + std::to_string(i));
      r.mail_file_no = static_cast<std::int16_t>(i % 30000);
      r.keep_slots_flag = 'N';
      r.idle_days = static_cast<std::int16_t>(i % 3);
      const auto bytes = r.Encode();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
  }
  void Restore() const { CopyWithSync(dir_ / "original.dat", dir_ / "player.dat"); }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration copies player.dat with fsync and then runs the pass on it,
// so both meet the same state of the machine; the time reported is the
// pass's, the ratio the median of the iterations' ratios.
void BM_PassAgainstCopy(benchmark::State& state) {
  const BenchGame game(state.range(0));
  std::vector<double> ratios;
  double pass_total = 0;
  double copy_total = 0;
  for (auto _ : state) {
    game.Restore();
    const auto copy_start = std::chrono::steady_clock::now();
    CopyWithSync(game.Dir() / "player.dat", game.Dir() / "copy.dat");
    const double copy = Seconds(copy_start);
    platform::FileServices files(platform::RealSystemCalls(), fs::absolute(game.Dir()).string());
    const auto pass_start = std::chrono::steady_clock::now();
    app::RunMaintenancePass(files, app::kUnattendedPass);
    const double pass = Seconds(pass_start);
    state.SetIterationTime(pass);
    pass_total += pass;
    copy_total += copy;
    ratios.push_back(pass / copy);
  }
  std::sort(ratios.begin(), ratios.end());
  const double n = static_cast<double>(ratios.size());
  state.counters["pass_ms"] = pass_total / n * 1000;
  state.counters["copy_ms"] = copy_total / n * 1000;
  state.counters["pass/copy"] = ratios[ratios.size() / 2];
  state.SetBytesProcessed(state.iterations() * state.range(0) * 123);
}

BENCHMARK(BM_PassAgainstCopy)->Arg(32766)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// Peak resident memory (KiB) of one pass in a process of its own.
long PeakKiB(const BenchGame& game, bool idle) {
  game.Restore();
  const std::string command = std::string(MAINTENANCE_PASS_ONCE) + " '" + game.Dir().string() + "'" + (idle ? " --idle" : "");
  std::FILE* out = ::popen(command.c_str(), "r");
  if (!out) return -1;
  long kib = -1;
  if (std::fscanf(out, "%ld", &kib) != 1) kib = -1;
  return ::pclose(out) == 0 ? kib : -1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nrecords     peak KiB of a pass process   (process without the pass)   target < 4096\n");
  for (long n : {32766L, 1000000L}) {
    const BenchGame game(n);
    std::printf("%-9ld %10ld                   %10ld\n", n, PeakKiB(game, false), PeakKiB(game, true));
  }
  benchmark::Shutdown();
  return 0;
}
