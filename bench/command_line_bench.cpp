// The sysop's read-only commands against reading player.dat once: `check`,
// `players > /dev/null` and `maintain --dry-run` each beside
// `cat player.dat > /dev/null` (warm cache), on 10,000 and 1,000,000 records,
// with each run's peak memory. Targets: at most 2x the time of cat, peak RSS
// under 8 MB and the same at both sizes.
//
//   COMMAND_LINE_BENCH_DIR=/bbs ./bench/command_line_bench   (default: the temporary directory)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRecordLength = 123;
constexpr int kRuns = 7;  // the median of these

// A player file of `count` records: names that vary, idle days 0 to 29 (the
// menu's pass removes about three in four, /M's one in two), mail numbers
// through the whole 16-bit range, no record keeping slots (the scan for one
// reads the whole file).
void WriteGame(const fs::path& game, long count) {
  fs::create_directories(game / "DATA");
  fs::create_directories(game / "MAIL");
  std::ofstream(game / "DATA" / "umn.dat") << " 1 \r\n";
  for (int m = 0; m < 50; ++m) std::ofstream(game / "MAIL" / ("m" + std::to_string(m) + ".dat")) << "mail\r\n";
  std::ofstream out(game / "player.dat", std::ios::binary | std::ios::trunc);
  std::vector<char> record(kRecordLength);
  for (long i = 0; i < count; ++i) {
    std::fill(record.begin(), record.end(), ' ');
    const std::string a = "Player number " + std::to_string(i);
    const std::string b = "P" + std::to_string(i % 977);
    std::copy(a.begin(), a.end(), record.begin());
    std::copy(b.begin(), b.end(), record.begin() + 30);
    const auto mail = static_cast<std::uint16_t>(i);
    record[50] = static_cast<char>(mail & 0xFF);
    record[51] = static_cast<char>(mail >> 8);
    for (int k = 52; k < 120; ++k) record[k] = static_cast<char>(k * 7 + i);
    record[120] = 'N';
    const auto idle = static_cast<std::uint16_t>((i * 7) % 30);
    record[121] = static_cast<char>(idle & 0xFF);
    record[122] = static_cast<char>(idle >> 8);
    out.write(record.data(), kRecordLength);
  }
}

struct Measure {
  double seconds = 0;
  long peak_kib = 0;
  int status = 0;
};

// One run with standard output on /dev/null; its time and its peak RSS.
Measure RunOnce(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss, WEXITSTATUS(status)};
}

Measure Median(const std::vector<std::string>& arguments) {
  std::vector<Measure> runs;
  for (int i = 0; i < kRuns; ++i) runs.push_back(RunOnce(arguments));
  std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  Measure median = runs[kRuns / 2];
  for (const Measure& m : runs) median.peak_kib = std::max(median.peak_kib, m.peak_kib);
  return median;
}

}  // namespace

int main() {
  const char* where = std::getenv("COMMAND_LINE_BENCH_DIR");
  const fs::path base = fs::path(where ? where : fs::temp_directory_path().c_str()) / "command-line-bench";
  fs::remove_all(base);
  const std::string configtool = CONFIGTOOL_BINARY;
  std::printf("%-9s %-20s %10s %8s %12s %6s\n", "records", "run", "time (ms)", "x cat", "peak (KiB)", "exit");
  bool met = true;
  long peaks[3][2] = {};
  int size_index = 0;
  for (long count : {10'000L, 1'000'000L}) {
    const fs::path game = base / std::to_string(count);
    WriteGame(game, count);
    const std::string player = (game / "player.dat").string();
    RunOnce({"/bin/cat", player});  // the cache warm for everyone
    const Measure cat = Median({"/bin/cat", player});
    std::printf("%-9ld %-20s %10.1f %8s %12ld %6d\n", count, "cat player.dat", cat.seconds * 1000, "1.00",
                cat.peak_kib, cat.status);
    // What reading the file twice costs alone: `players` and the dry run
    // read it once for whether some record keeps slots, then for the report.
    const Measure twice = Median({"/bin/cat", player, player});
    std::printf("%-9ld %-20s %10.1f %8.2f %12ld %6d\n", count, "cat it twice", twice.seconds * 1000,
                twice.seconds / cat.seconds, twice.peak_kib, twice.status);
    const struct {
      const char* label;
      std::vector<std::string> arguments;
    } commands[] = {{"check", {configtool, "-C", game.string(), "check"}},
                    {"players", {configtool, "-C", game.string(), "players"}},
                    {"maintain --dry-run", {configtool, "-C", game.string(), "maintain", "--dry-run"}}};
    int command_index = 0;
    for (const auto& command : commands) {
      const Measure m = Median(command.arguments);
      const double ratio = m.seconds / cat.seconds;
      std::printf("%-9ld %-20s %10.1f %8.2f %12ld %6d\n", count, command.label, m.seconds * 1000, ratio, m.peak_kib,
                  m.status);
      peaks[command_index++][size_index] = m.peak_kib;
      if (count == 1'000'000L && ratio > 2.0) met = false;
      if (m.peak_kib >= 8 * 1024) met = false;
    }
    ++size_index;
  }
  for (const auto& peak : peaks) {
    // Flat: the larger file may cost a few pages more, never a share of its size.
    if (peak[1] > peak[0] + 512) met = false;
  }
  fs::remove_all(base);
  std::printf("targets (1,000,000 records at most 2x cat; peak under 8 MiB, flat): %s\n", met ? "met" : "NOT met");
  return 0;
}
