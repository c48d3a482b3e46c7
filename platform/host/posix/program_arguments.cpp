#include "platform/host/program_arguments.h"

namespace platform {

// POSIX hands the words over as the bytes they were typed in (the locale's text).
std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace platform
