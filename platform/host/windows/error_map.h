#pragma once
// Windows' error codes as the host's faults. Most are DOS's own numbers, so
// the map is nearly the identity of what DOS reported.
#include "platform/host/host.h"

namespace platform {

host::Fault FaultForWindowsError(unsigned long error);

// The fault of the calling thread's last error, with the code kept for the report.
host::Outcome LastErrorOutcome();

}  // namespace platform
