#pragma once
// CURDRIVE: the root of the current drive.
#include <string>

#include "platform/dos/dos_services.h"

namespace modules {

// The drive letter, ":" and "\": "C:\" when the current drive is C.
std::string CurrentDrive(platform::DosServices& dos);

}  // namespace modules
