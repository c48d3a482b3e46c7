#pragma once
// The fatal error report that ends a run on a failure.
#include "platform/console.h"
#include "platform/fatal_error.h"
#include "platform/file_services.h"

namespace platform {

// Prints the report, closes every file, awaits a key where the console is
// interactive, and returns the exit status (1).
int ReportFatalError(const FatalError& error, Console& console, FileServices& files);

}  // namespace platform
