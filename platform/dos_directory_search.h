#pragma once
// Find first / find next over a host directory. The searches in progress are
// kept in a small table; the 21 state bytes of a find data block name a slot
// of it (with a tag that tells a reused slot apart) and the position of the
// next entry, so a search continues from the block alone, a copy of the
// block continues it too, and no pointer into memory is ever kept in it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_find_data.h"
#include "platform/system_calls.h"

namespace platform {

// The directory a search looks in: its host path, and whether it is the
// root of its drive (a root has no "." and ".." entries).
struct SearchDirectory {
  std::string host_path;
  bool drive_root = false;
};

class DirectorySearches {
 public:
  explicit DirectorySearches(SystemCalls& calls) : calls_(calls) {}

  // Starts a search of the directory for entries whose 8.3 names match the
  // name pattern and whose attributes the mask admits. Writes the state and
  // the first entry into the block. 0, or 2 (file not found) when nothing
  // matches; 3 (path not found) when the directory cannot be read.
  std::uint16_t First(const SearchDirectory& directory, std::string name_pattern, std::uint8_t attribute_mask,
                      std::span<std::uint8_t, find_data::kSize> block);
  // Continues the search whose state is in the block. 0, or 18 (no more
  // files) at its end or when the block holds no search in progress.
  std::uint16_t Next(std::span<std::uint8_t, find_data::kSize> block);

  static constexpr std::size_t kSlots = 32;

 private:
  struct Entry {
    std::string host_name;
    std::string dos_name;
  };
  struct Search {
    std::uint16_t tag = 0;  // 0: free
    std::uint64_t last_used = 0;
    std::string host_path;
    std::string name_pattern;
    std::uint8_t attribute_mask = 0;
    std::vector<Entry> entries;  // as the directory listed them when the search began
  };

  std::size_t TakeSlot();
  std::uint16_t Advance(std::size_t slot, std::uint32_t position, std::span<std::uint8_t, find_data::kSize> block);

  SystemCalls& calls_;
  std::array<Search, kSlots> searches_;
  std::uint16_t last_tag_ = 0;
  std::uint64_t uses_ = 0;
};

}  // namespace platform
