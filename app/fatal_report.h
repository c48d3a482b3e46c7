#pragma once
// The fatal error report that ends a run on a failure.
#include <ostream>
#include <string>

#include "platform/console/console.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"

namespace app {

using platform::Console;
using platform::FatalError;
using platform::FileServices;

// The report's bytes: CR LF, the message, " in ", ("line 0 of " for the
// modules SYSTEM and CHKDISK), "module ", the module's name padded to 8,
// " at address ", four and four upper-case hex digits, CR LF; then, where the
// run had already made something final, that on a line of its own.
std::string FatalReportText(const FatalError& error);

// Prints the report (on the console at the cursor where the screen is what
// standard output shows, else to standard output), closes every file, awaits
// one key where the console is interactive (the keyboard there too), and
// returns the exit status (game::ExitStatusFor), so that a batch job or cron learns
// that the run failed.
int ReportFatalError(const FatalError& error, Console& console, FileServices& files);
// The same with standard output given (tests).
int ReportFatalError(const FatalError& error, Console& console, FileServices& files, std::ostream& standard_output);

}  // namespace app
