/*
 * Deletes a file, flushing the directory only when DeleteIfPresent returns true.
 */
#include "app/game/delete_even_if_missing.h"

namespace app::game {

void DeleteEvenIfMissing(platform::FileServices& files, std::string_view name) {
  if (files.DeleteIfPresent(name)) files.FlushDirectory(".");
}

}  // namespace app::game
