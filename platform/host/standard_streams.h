#pragma once
// The process's standard streams, as the command line's reports reach them.
#include <memory>

#include "platform/core/text_output.h"

namespace platform {

// Standard input, output and error that the caller left closed ("configtool
// /M >&-") are opened on the null device before anything else opens a file
// where the system would give a file opened later one of their places
// (POSIX's lowest free descriptor: player.dat, say, and the messages and the
// fatal report meant for standard output would be written into it).
// 0 where all three are usable afterwards, else -1 with errno.
int OpenClosedStandardStreams();

enum class StandardStream { kOutput, kError };

// Text output to standard output or error, gathered and written in large
// pieces; a failed write throws OutputFailure.
std::unique_ptr<TextOutput> StandardStreamOutput(StandardStream stream);

}  // namespace platform
