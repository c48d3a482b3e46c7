#include "platform/dos_directory_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "platform/dos_errors.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"

namespace platform {
namespace {

// The state bytes: the attribute mask the search began with, the slot,
// the slot's tag and the position of the next entry to look at.
constexpr std::size_t kMaskByte = 0;
constexpr std::size_t kSlotByte = 1;
constexpr std::size_t kTagWord = 2;
constexpr std::size_t kPositionDoubleWord = 4;

constexpr std::uint8_t kSelectable = dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;

void WriteState(std::span<std::uint8_t, find_data::kSize> block, std::uint8_t mask, std::size_t slot,
                std::uint16_t tag, std::uint32_t position) {
  std::fill_n(block.begin(), find_data::kStateSize, std::uint8_t{0});
  block[kMaskByte] = mask;
  block[kSlotByte] = static_cast<std::uint8_t>(slot);
  WriteWord(block, kTagWord, tag);
  WriteDoubleWord(block, kPositionDoubleWord, position);
}

}  // namespace

std::uint16_t DirectorySearches::First(const SearchDirectory& directory, std::string name_pattern,
                                       std::uint8_t attribute_mask, std::span<std::uint8_t, find_data::kSize> block) {
  std::vector<std::string> host_names;
  if (calls_.ListDirectory(directory.host_path, host_names) != 0) return dos_error::kPathNotFound;
  std::vector<Entry> entries;
  // A sub-directory lists "." and ".." first, as DOS keeps them.
  if (!directory.drive_root) {
    entries.push_back({".", "."});
    entries.push_back({"..", ".."});
  }
  // Names that differ only in case are one DOS name, listed once: the host
  // name first in byte order stands for them.
  std::map<std::string, std::size_t> listed;  // DOS name -> its entry
  for (std::string& host_name : host_names) {
    // Names without an 8.3 form cannot be seen from DOS; a hidden name that
    // needs the whole 8.3 form besides its "." does not fit the name field.
    auto dos_name = DosNameOf(host_name);
    if (!dos_name || dos_name->size() >= find_data::kNameSize) continue;
    const auto [found, is_new] = listed.emplace(*dos_name, entries.size());
    if (!is_new) {
      std::string& standing = entries[found->second].host_name;
      if (host_name < standing) standing = std::move(host_name);
      continue;
    }
    entries.push_back({std::move(host_name), std::move(*dos_name)});
  }
  std::size_t slot = TakeSlot();
  Search& search = searches_[slot];
  search.host_path = directory.host_path;
  search.name_pattern = std::move(name_pattern);
  search.attribute_mask = attribute_mask;
  search.entries = std::move(entries);
  std::uint16_t result = Advance(slot, 0, block);
  if (result == 0) return 0;
  search = Search{};  // nothing matched: nothing to continue
  return dos_error::kFileNotFound;
}

std::uint16_t DirectorySearches::Next(std::span<std::uint8_t, find_data::kSize> block) {
  std::size_t slot = block[kSlotByte];
  std::uint16_t tag = ReadWord(block, kTagWord);
  if (slot >= kSlots || tag == 0 || searches_[slot].tag != tag ||
      searches_[slot].attribute_mask != block[kMaskByte])
    return dos_error::kNoMoreFiles;
  return Advance(slot, ReadDoubleWord(block, kPositionDoubleWord), block);
}

std::size_t DirectorySearches::TakeSlot() {
  auto oldest = std::min_element(searches_.begin(), searches_.end(), [](const Search& a, const Search& b) {
    return a.last_used < b.last_used;  // free slots were never used or were cleared
  });
  *oldest = Search{};
  if (++last_tag_ == 0) ++last_tag_;
  oldest->tag = last_tag_;
  return static_cast<std::size_t>(oldest - searches_.begin());
}

std::uint16_t DirectorySearches::Advance(std::size_t slot, std::uint32_t position,
                                         std::span<std::uint8_t, find_data::kSize> block) {
  Search& search = searches_[slot];
  search.last_used = ++uses_;
  while (position < search.entries.size()) {
    const Entry& entry = search.entries[position++];
    // Looked at now, not when the search began: a file removed meanwhile is
    // passed over, a changed one shows as it is.
    struct stat status {};
    if (calls_.PathStatus(JoinHostPath(search.host_path, entry.host_name), status) != 0) continue;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) continue;  // no DOS file is a device or pipe
    std::uint8_t attribute = DosAttributesOf(status, entry.host_name);
    if ((attribute & kSelectable & ~search.attribute_mask) != 0) continue;
    if (!MatchesDosPattern(search.name_pattern, entry.dos_name)) continue;
    // A DOS directory entry has no size; the host's size of a directory means nothing to DOS.
    std::uint32_t size = S_ISDIR(status.st_mode) ? 0 : DosFileSize(status.st_size);
    WriteState(block, search.attribute_mask, slot, search.tag, position);
    WriteFoundEntry(block, {attribute, PackDosStamp(status.st_mtime), size, entry.dos_name});
    return 0;
  }
  WriteState(block, search.attribute_mask, slot, search.tag, position);
  return dos_error::kNoMoreFiles;
}

}  // namespace platform
