#pragma once
// The state of a file that must come through a run untouched: its kind,
// bytes, permissions, the names it has and its owner, as the entry itself
// gives them (a link is not followed). The names and the owner are each
// system's to tell (tests/support/<system>/file_names_and_owner.cpp).
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace test_support {

struct FileState {
  bool exists = false;
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::string bytes;  // a regular file's
  // The permission bits; on Windows the read-only attribute, as they show it.
  std::filesystem::perms permissions = std::filesystem::perms::none;
  std::uintmax_t links = 0;  // the names it has
  std::string owner;         // user and group: "uid:gid", or Windows' two SIDs
  bool operator==(const FileState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FileState& s);

FileState StateOf(const std::filesystem::path& path);

// The names and the owner of the entry at `path` (links not followed), by
// each system's calls; false where the system tells neither.
bool NamesAndOwnerOf(const std::filesystem::path& path, std::uintmax_t& links, std::string& owner);

}  // namespace test_support
