#pragma once
// The exit status of every run, the console's, /M's and each command's, as
// --help, the README and the man page give it.
#include "platform/core/fatal_error.h"

namespace app::game {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the reason on standard error, or in /M's report
inline constexpr int kExitUsage = 2;    // the command line was not understood
inline constexpr int kExitFound = 3;    // check: something needs the sysop
inline constexpr int kExitInUse = 75;   // a game node held a file and nothing changed: try later (EX_TEMPFAIL)

// kExitInUse for a sharing violation before anything was made final,
// kExitFailure for every other failure.
int ExitStatusFor(const platform::FatalError& error);

}  // namespace app::game
