/*
 * Ends a failed run by closing the numbered files and returning 1.
 */
#include "platform/fatal_report.h"

namespace platform {

int ReportFatalError(const FatalError&, Console&, FileServices& files) {
  files.CloseAll();
  return 1;
}

}  // namespace platform
