/*
 * Hands every caller the same WindowsHost, built at the first call.
 */
#include "platform/host/windows/windows_host.h"

namespace platform::host {

Host& RealHost() {
  static platform::WindowsHost host;
  return host;
}

}  // namespace platform::host
