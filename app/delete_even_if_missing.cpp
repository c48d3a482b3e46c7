#include "app/delete_even_if_missing.h"

namespace app {

void DeleteEvenIfMissing(platform::FileServices& files, std::string_view name, platform::Sharing sharing) {
  const int number = files.FreeFile();
  files.Open(name, number, platform::FileMode::kOutput, sharing);
  files.Close(number);
  files.Kill(name);
}

}  // namespace app
