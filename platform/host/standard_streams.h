#pragma once
// The process's standard streams, as the command line's reports reach them.
#include <memory>

#include "platform/core/text_output.h"

namespace platform {

// Makes the standard streams ready before anything else opens a file or
// writes: afterwards every system writes the same bytes, lines ending in LF.
// POSIX: standard input, output and error that the caller left closed
// ("configtool /M >&-") are opened on the null device, where the system would
// give a file opened later one of their places (the lowest free descriptor:
// player.dat, say, and the messages and the fatal report meant for standard
// output would be written into it). Windows: the C runtime's standard output
// and error pass bytes as they are (binary mode), as the reports' handles do,
// instead of writing each LF as CR LF.
// 0 where all three are usable afterwards, else -1 with errno.
int PrepareStandardStreams();

enum class StandardStream { kOutput, kError };

// Text output to standard output or error, gathered and written in large
// pieces; a failed write throws OutputFailure.
std::unique_ptr<TextOutput> StandardStreamOutput(StandardStream stream);

}  // namespace platform
