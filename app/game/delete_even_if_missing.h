#pragma once
// The game's deletes of a single file: a missing file is no error, one that
// is read-only or held open by a game node stops the run before it is touched.
#include <string_view>

#include "platform/files/file_services.h"

namespace app::game {

// Deletes `name` in the current directory where it is there, then flushes
// the directory so that the delete lasts.
void DeleteEvenIfMissing(platform::FileServices& files, std::string_view name);

}  // namespace app::game
