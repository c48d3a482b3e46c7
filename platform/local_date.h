#pragma once
// Today's date in local time, for the devices that run on the real clock.
#include "platform/console_device.h"

namespace platform {

CivilDate LocalToday();

}  // namespace platform
