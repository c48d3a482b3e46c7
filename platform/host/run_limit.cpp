/*
 * Words the message for a run that exceeded its time limit.
 */
#include "platform/host/run_limit.h"

namespace platform {

std::string RunLimitReport(std::chrono::milliseconds limit) {
  // 60000 ms reads "60 seconds" and 1500 ms stays "1500 ms"; the lower bound keeps zero from
  // reading "0 seconds".
  const bool whole_seconds = limit >= std::chrono::seconds(1) && limit % std::chrono::seconds(1) == std::chrono::milliseconds(0);
  const std::string text = whole_seconds
                               ? std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " seconds"
                               : std::to_string(limit.count()) + " ms";
  return "configtool: the run took longer than " + text + " and was ended\n";
}

}  // namespace platform
