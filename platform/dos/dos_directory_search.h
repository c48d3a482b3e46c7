#pragma once
// Find first / find next over a host directory. As on DOS, the whole state
// of a search is in the 21 state bytes of its find data block: the attribute
// mask, the name pattern as DOS keeps it, which directory, how far the search
// has come and a check of the entry found last. So any number of searches
// run at once, a copy of the block continues the search too, one left
// unfinished costs nothing, and no pointer into memory is ever kept in it.
// What the services keep is one entry per directory ever searched (its host
// path, and its listing while the directory is unchanged), never one per
// search.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_find_data.h"
#include "platform/files/dos_names.h"
#include "platform/host/entry_status.h"
#include "platform/host/host.h"

namespace platform {

// The directory a search looks in: its host path, and whether it is the
// root of its drive (a root has no "." and ".." entries).
struct SearchDirectory {
  std::string host_path;
  bool drive_root = false;
};

class DirectorySearches {
 public:
  explicit DirectorySearches(host::Host& host) : host_(host) {}

  // Starts a search of the directory for entries whose 8.3 names match the
  // name pattern and whose attributes the mask admits. Writes the state and
  // the first entry into the block. 0, or 2 (file not found) when nothing
  // matches; 3 (path not found) when the directory cannot be read.
  std::uint16_t First(const SearchDirectory& directory, std::string_view name_pattern, std::uint8_t attribute_mask,
                      std::span<std::uint8_t, find_data::kSize> block);
  // Continues the search whose state is in the block. 0, or 18 (no more
  // files) at its end or when the block holds no search in progress.
  std::uint16_t Next(std::span<std::uint8_t, find_data::kSize> block);

  // The listings kept at once; a directory whose listing was dropped is
  // listed again when a search in it continues.
  static constexpr std::size_t kListingsKept = 4;

 private:
  struct Entry {
    std::string host_name;
    std::string dos_name;
  };
  // What tells that a directory is unchanged since it was listed.
  struct Stamp {
    host::FileIdentity identity;
    std::int64_t size = 0;
    std::uint64_t links = 0;
    host::EntryVersion version;
    bool operator==(const Stamp&) const = default;
  };
  struct Directory {
    SearchDirectory where;
    bool listed = false;
    Stamp stamp;
    std::vector<Entry> entries;  // "." and ".." first, then in byte order of the host names
    std::uint64_t last_used = 0;
  };
  struct State;

  std::uint32_t NumberOf(const SearchDirectory& directory);
  // The directory's entries as they are now; nothing where it cannot be read.
  const std::vector<Entry>* Listing(Directory& directory);
  std::uint16_t Advance(const State& state, std::size_t position, std::span<std::uint8_t, find_data::kSize> block);

  host::Host& host_;
  std::vector<Directory> directories_;  // numbered from 1
  std::uint64_t uses_ = 0;
};

}  // namespace platform
