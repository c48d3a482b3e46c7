// Windows keeps no line of it: see system_log.h.
#include "platform/host/system_log.h"

namespace platform {

void SendToSystemLog(std::string_view) {}

}  // namespace platform
