#pragma once
// Module SYSTEM: what the program asks of the machine beyond plain files.
#include <cstdint>

#include "platform/console.h"

namespace modules {

// The colours of the cell under the cursor, as SetColors takes them:
// foreground 0-15 (+16 when it blinks), background 0-7.
void GetColors(platform::Console& console, std::int16_t& foreground, std::int16_t& background);

}  // namespace modules
