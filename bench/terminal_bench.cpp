// Measures ConfigTool on a pseudo-terminal: bytes of the first frame, bytes
// and key-to-reply latency of a highlight move, CPU while idle at the menu,
// peak memory. Run: terminal_bench [path/to/configtool]
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_process.h"
#include "tests/e2e/tmux_harness.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Two rows of 28 cells, two cursor moves and two colour changes.
constexpr double kMoveFloor = 88;

// CPU time (user + system) of a process so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stol(field);
    if (index == 15) {
      system = std::stol(field);
      break;
    }
  }
  return user + system;
}

struct Move {
  double latency_ms;
  std::size_t bytes;
};

Move MoveHighlight(e2e::PtyProcess& program, const char* key) {
  const auto sent = Clock::now();
  program.Write(key);
  pollfd fd{program.Master(), POLLIN, 0};
  poll(&fd, 1, 1000);
  const auto replied = Clock::now();
  const std::string reply = program.ReadUntilQuiet(5ms);
  return {std::chrono::duration<double, std::milli>(replied - sent).count(), reply.size()};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : CONFIGTOOL_BINARY;
  e2e::TemporaryDirectory directory("bench");
  e2e::PtyProcess program({binary}, directory.Path());

  const std::string first = program.ReadUntilQuiet(300ms);
  std::printf("first frame:        %zu bytes (target <= 3584)\n", first.size());

  constexpr int kMoves = 400;
  std::vector<Move> moves;
  for (int i = 0; i < kMoves; ++i) moves.push_back(MoveHighlight(program, i % 2 == 0 ? "\x1b[B" : "\x1b[A"));
  std::vector<double> latencies;
  std::size_t bytes = 0;
  std::size_t most = 0;
  for (const Move& m : moves) {
    latencies.push_back(m.latency_ms);
    bytes += m.bytes;
    most = std::max(most, m.bytes);
  }
  std::sort(latencies.begin(), latencies.end());
  const double per_move = static_cast<double>(bytes) / kMoves;
  std::printf("highlight move:     %.1f bytes on average, %zu at most (floor %.0f, ratio %.2f, target <= 1.20)\n",
              per_move, most, kMoveFloor, per_move / kMoveFloor);
  std::printf("key to reply:       median %.3f ms, 90th percentile %.3f ms (target median < 1 ms)\n",
              latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10]);

  const long ticks_before = CpuTicks(program.Pid());
  std::this_thread::sleep_for(3s);
  const long idle_ticks = CpuTicks(program.Pid()) - ticks_before;
  std::printf("idle at the menu:   %ld clock ticks of CPU in 3 s (%.1f ms; target 0)\n", idle_ticks,
              1000.0 * static_cast<double>(idle_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)));

  program.Write("\x1b[A\r");  // from the first item up to "Quit Config", and Enter
  const auto end = program.Wait(5s);
  if (!end) {
    std::printf("ConfigTool did not quit\n");
    return 1;
  }
  std::printf("peak memory:        %ld KB resident (target < 3072)\n", end->usage.ru_maxrss);
  std::printf("exit status:        %d\n", end->status);
  return end->status;
}
