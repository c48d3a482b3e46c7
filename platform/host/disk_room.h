#pragma once
// The room left on the disk that holds a file, as every program may use it
// (a reserve that only the system's administrator may fill is not counted).
#include <cstdint>

namespace platform::host {

struct DiskRoom {
  std::uint64_t unit = 0;        // bytes in a unit of allocation; 0: the disk tells nothing of its room
  std::uint64_t free_units = 0;  // units free for every program
};

}  // namespace platform::host
