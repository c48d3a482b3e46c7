// maintenance_pass_once DIR [--idle]: runs the unattended maintenance pass on
// DIR/player.dat and prints the process's peak resident memory in KiB; with
// --idle it only sets up the file services, to show what the process needs
// before the pass adds anything.
#include <cstdio>
#include <fstream>
#include <string>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/game/maintenance_pass.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"

namespace {

// VmHWM of this process's own memory: unlike the resource usage of a child,
// it does not count what the spawning process had before the exec.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: maintenance_pass_once DIR [--idle]\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::current_path(argv[1], error);
  if (error) return 2;
  try {
    platform::FileServices files;
    if (argc < 3 || std::strcmp(argv[2], "--idle") != 0) app::game::RunMaintenancePass(files, app::game::kUnattendedPass);
  } catch (const platform::FatalError& failure) {
    std::fprintf(stderr, "%s\n", failure.Message().c_str());
    return 1;
  }
  std::printf("%ld\n", PeakResidentKiB());
  return 0;
}
