#pragma once
// Every action works on the game's own files, so it first makes sure that the
// current directory is a game directory: one that holds DATA or MAIL. An
// empty folder or an unmounted mount point is refused before anything in it
// is created or changed.
#include <string_view>

#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"

namespace app::game {

// "Not a game directory" unless DATA or MAIL (in any case) is a directory
// here. Two entries whose names differ only in case count as there: only
// the actions that use that name refuse them.
void RefuseUnlessGameDirectory(platform::FileServices& files);

// How the file services begin their refusal of two spellings of one name.
inline constexpr const char* kCaseTwins = "Names differ only in case";
bool IsCaseTwinRefusal(const platform::FatalError& error);

// "Path not found" unless `name` is a directory here, as changing into it would fail.
void RequireDirectory(platform::FileServices& files, std::string_view name);

}  // namespace app::game
