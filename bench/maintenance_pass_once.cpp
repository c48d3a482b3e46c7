// maintenance_pass_once DIR [--idle]: runs the unattended maintenance pass on
// DIR/player.dat and exits; with --idle it only sets up the file services, to
// show what the process needs before the pass adds anything.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/daily_maintenance.h"
#include "platform/fatal_error.h"
#include "platform/file_services.h"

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
    if (argc < 3 || std::strcmp(argv[2], "--idle") != 0) app::RunMaintenancePass(files, app::kUnattendedPass);
  } catch (const platform::FatalError& failure) {
    std::fprintf(stderr, "%s\n", failure.Message().c_str());
    return 1;
  }
  return 0;
}
