#pragma once
// The exit status of every command, as --help, the README and the man page
// give it.
#include "app/fatal_report.h"

namespace app::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;    // the reason on standard error
inline constexpr int kExitUsage = 2;      // the command line was not understood
inline constexpr int kExitFound = 3;      // check: something needs the sysop
inline constexpr int kExitInUse = platform::kFileHeldStatus;  // a game node holds a file: try later

}  // namespace app::cli
