/*
 * Reads files in 64 KiB pieces until a read returns nothing, so no length is asked for beforehand.
 */
#include "app/game/whole_file.h"

namespace app::game {

std::vector<std::uint8_t> ReadWholeFile(platform::FileServices& files, int number) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (;;) {
    // The bytes gathered so far are also the next offset, so a short read loses nothing.
    const std::size_t got = files.ReadBytes(number, static_cast<std::int64_t>(bytes.size()), buffer);
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
  }
}

// An error on the way leaves the number open for the caller to close.
std::vector<std::uint8_t> ReadWholeFile(platform::FileServices& files, std::string_view name, platform::FileMode mode) {
  const int number = files.FreeFile();
  files.Open(name, number, mode, platform::Sharing::kOrdinary);
  std::vector<std::uint8_t> bytes = ReadWholeFile(files, number);
  files.Close(number);
  return bytes;
}

}  // namespace app::game
