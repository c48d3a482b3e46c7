/*
 * Deletes a file and, if one was there, flushes the current directory.
 */
#include "app/delete_even_if_missing.h"

namespace app {

void DeleteEvenIfMissing(platform::FileServices& files, std::string_view name) {
  if (files.DeleteIfPresent(name)) files.FlushDirectory(".");
}

}  // namespace app
