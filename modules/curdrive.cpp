/*
 * Turns the zero-based drive number into a root path: 2 gives "C:\".
 */
#include "modules/curdrive.h"

#include "platform/core/fatal_error.h"

namespace modules {

std::string CurrentDrive(platform::DosServices& dos) {
  return platform::InModule("CURDRIVE", [&] {
    std::string root(1, static_cast<char>('A' + dos.CurrentDrive()));
    return root + ":\\";
  });
}

}  // namespace modules
