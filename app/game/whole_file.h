#pragma once
// A file of the game, or of a backup folder, read whole into memory: the
// restore compares and checks whole files, which are small beside memory.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files/file_services.h"

namespace app::game {

// The whole of an open input or record file, read from its start.
std::vector<std::uint8_t> ReadWholeFile(platform::FileServices& files, int number);
// The file of that name opened in `mode` with ordinary sharing (a read
// lock), read whole and closed.
std::vector<std::uint8_t> ReadWholeFile(platform::FileServices& files, std::string_view name, platform::FileMode mode);

}  // namespace app::game
