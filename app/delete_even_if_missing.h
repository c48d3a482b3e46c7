#pragma once
// A delete fails when nothing matches, so the game's deletes first create the
// file empty: a missing file is then no error, and one held open by a game
// node still stops the run at the create.
#include <string_view>

#include "platform/file_services.h"

namespace app {

// Creates `name` empty as an output file with `sharing`, closes it, deletes it.
void DeleteEvenIfMissing(platform::FileServices& files, std::string_view name, platform::Sharing sharing);

}  // namespace app
