#pragma once
// A program run as a whole process: from the spawn to the reaped exit,
// which is what the sysop's cron job waits for.
#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
  double seconds = 0;
  int status = -1;     // the wait status
  std::string output;  // what it wrote to standard output
};

// argv[0] is looked up in PATH; a program that cannot be started throws.
ProcessRun RunTimed(const std::vector<std::string>& argv);

}  // namespace bench
