#pragma once
// The words the program was started with, in UTF-8 as every name and answer
// inside the program is: on a system whose own text for them is another
// (Windows gives `main` the ANSI code page), they are taken from the system's
// own wide form instead.
#include <string>
#include <vector>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
