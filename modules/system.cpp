#include "modules/system.h"

#include "platform/fatal_error.h"

namespace modules {

void GetColors(platform::Console& console, std::int16_t& foreground, std::int16_t& background) {
  platform::ModuleScope scope("SYSTEM");
  // What the console shows in that cell, as last written.
  const platform::ScreenModel& screen = console.Screen();
  int attribute = screen.At(screen.Row(), screen.Column()).attribute;
  if (attribute >= 128) {
    foreground = static_cast<std::int16_t>((attribute - 128) % 16 + 16);
    background = static_cast<std::int16_t>((attribute - 128) / 16);
  } else {
    foreground = static_cast<std::int16_t>(attribute % 16);
    background = static_cast<std::int16_t>(attribute / 16);
  }
}

}  // namespace modules
