// The line to syslog(3). The ident is given with each call's openlog, so
// nothing stays open between the lines of a run.
#include <syslog.h>

#include <string>

#include "platform/host/system_log.h"

namespace platform {

void SendToSystemLog(std::string_view line) {
  const std::string text(line);
  openlog("configtool", LOG_PID, LOG_USER);
  syslog(LOG_INFO, "%s", text.c_str());
  closelog();
}

}  // namespace platform
