#pragma once
// Standard input, output and error that the caller left closed ("configtool
// /M >&-") are opened on /dev/null before anything else opens a file: the
// lowest free descriptor would otherwise be the next file opened, player.dat
// say, and the messages and the fatal report meant for standard output would
// be written into it.
namespace platform {

// 0 where descriptors 0, 1 and 2 are all open afterwards, else -1 with errno.
int OpenClosedStandardStreams();

}  // namespace platform
