#include "platform/dos/dos_directory_search.h"

#include <algorithm>
#include <map>

#include "platform/files/dos_errors.h"
#include "platform/files/dos_path.h"

namespace platform {
namespace {

// The state bytes: the attribute mask, the name template (8 + 3), the
// directory's number (24 bits), how many entries of its listing the search
// has passed (a hint: the check finds the place again when the directory
// changed meanwhile) and the check, a hash of the bytes before the position
// and of the host name of the entry found last.
constexpr std::size_t kMaskByte = 0;
constexpr std::size_t kTemplateOffset = 1;
constexpr std::size_t kDirectoryOffset = 12;
constexpr std::size_t kPositionWord = 15;
constexpr std::size_t kCheckDoubleWord = 17;
constexpr std::uint32_t kLastDirectoryNumber = 0xFFFFFF;

constexpr std::uint8_t kSelectable = dos_attribute::kHidden | dos_attribute::kSystem | dos_attribute::kDirectory;

std::uint32_t Check(std::span<const std::uint8_t> block, std::string_view host_name) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < kPositionWord; ++i) hash = (hash ^ block[i]) * 16777619u;
  for (unsigned char c : host_name) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace

struct DirectorySearches::State {
  std::uint8_t mask = 0;
  DosNameTemplate name_template{};
  std::uint32_t directory = 0;  // 0: none

  void WriteTo(std::span<std::uint8_t, find_data::kSize> block) const {
    std::fill_n(block.begin(), find_data::kStateSize, std::uint8_t{0});
    block[kMaskByte] = mask;
    std::copy(name_template.begin(), name_template.end(), block.begin() + kTemplateOffset);
    for (std::size_t i = 0; i < 3; ++i) block[kDirectoryOffset + i] = static_cast<std::uint8_t>(directory >> (8 * i));
  }
  static State ReadFrom(std::span<const std::uint8_t, find_data::kSize> block) {
    State state;
    state.mask = block[kMaskByte];
    std::copy_n(block.begin() + kTemplateOffset, state.name_template.size(), state.name_template.begin());
    for (std::size_t i = 0; i < 3; ++i) state.directory |= std::uint32_t{block[kDirectoryOffset + i]} << (8 * i);
    return state;
  }
};

std::uint16_t DirectorySearches::First(const SearchDirectory& directory, std::string_view name_pattern,
                                       std::uint8_t attribute_mask, std::span<std::uint8_t, find_data::kSize> block) {
  State state{attribute_mask, DosTemplateOf(name_pattern), NumberOf(directory)};
  if (state.directory == 0 || Listing(directories_[state.directory - 1]) == nullptr) return dos_error::kPathNotFound;
  std::uint16_t result = Advance(state, 0, block);
  return result == 0 ? 0 : dos_error::kFileNotFound;
}

std::uint16_t DirectorySearches::Next(std::span<std::uint8_t, find_data::kSize> block) {
  const State state = State::ReadFrom(block);
  if (state.directory == 0 || state.directory > directories_.size()) return dos_error::kNoMoreFiles;
  const std::vector<Entry>* entries = Listing(directories_[state.directory - 1]);
  if (entries == nullptr) return dos_error::kNoMoreFiles;
  const std::size_t passed = ReadWord(block, kPositionWord);
  const std::uint32_t check = ReadDoubleWord(block, kCheckDoubleWord);
  // Where the entry found last stands now: at its place unless the directory
  // changed, else wherever it went; where it is gone, the entry after it has
  // taken its place.
  std::size_t position = std::min(passed > 0 ? passed - 1 : 0, entries->size());
  if (passed > 0 && passed <= entries->size() && Check(block, (*entries)[passed - 1].host_name) == check) {
    position = passed;
  } else {
    for (std::size_t i = 0; i < entries->size(); ++i) {
      if (Check(block, (*entries)[i].host_name) != check) continue;
      position = i + 1;
      break;
    }
  }
  return Advance(state, position, block);
}

std::uint32_t DirectorySearches::NumberOf(const SearchDirectory& directory) {
  for (std::size_t i = 0; i < directories_.size(); ++i) {
    const SearchDirectory& known = directories_[i].where;
    if (known.host_path == directory.host_path && known.drive_root == directory.drive_root)
      return static_cast<std::uint32_t>(i + 1);
  }
  if (directories_.size() >= kLastDirectoryNumber) return 0;
  Directory added;
  added.where = directory;
  directories_.push_back(std::move(added));
  return static_cast<std::uint32_t>(directories_.size());
}

const std::vector<DirectorySearches::Entry>* DirectorySearches::Listing(Directory& directory) {
  directory.last_used = ++uses_;
  host::EntryStatus status;
  if (host_.PathStatus(directory.where.host_path, status).Failed() || status.kind != host::EntryKind::kDirectory) {
    directory.listed = false;
    directory.entries.clear();
    return nullptr;
  }
  const Stamp stamp{status.identity, status.size, status.links, status.version};
  if (directory.listed && directory.stamp == stamp) return &directory.entries;

  std::vector<std::string> host_names;
  if (host_.ListNamesAtPath(directory.where.host_path, host_names).Failed()) return nullptr;
  std::sort(host_names.begin(), host_names.end());  // an order that depends on the names alone
  std::vector<Entry> entries;
  // A sub-directory lists "." and ".." first, as DOS keeps them.
  if (!directory.where.drive_root) {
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
  directory.entries = std::move(entries);
  directory.stamp = stamp;
  directory.listed = true;

  // Only the listings used last are kept; the others are read again if needed.
  for (;;) {
    std::size_t kept = 0;
    Directory* oldest = nullptr;
    for (Directory& other : directories_) {
      if (!other.listed) continue;
      ++kept;
      if (oldest == nullptr || other.last_used < oldest->last_used) oldest = &other;
    }
    if (kept <= kListingsKept || oldest == &directory) break;
    oldest->listed = false;
    std::vector<Entry>().swap(oldest->entries);
  }
  return &directory.entries;
}

std::uint16_t DirectorySearches::Advance(const State& state, std::size_t position,
                                         std::span<std::uint8_t, find_data::kSize> block) {
  const Directory& directory = directories_[state.directory - 1];
  const std::vector<Entry>& entries = directory.entries;
  const std::uint32_t previous_check = ReadDoubleWord(block, kCheckDoubleWord);
  state.WriteTo(block);
  while (position < entries.size()) {
    const Entry& entry = entries[position++];
    // Looked at now, not when the directory was listed: a file removed
    // meanwhile is passed over, a changed one shows as it is.
    host::EntryStatus status;
    if (host_.PathStatus(JoinHostPath(directory.where.host_path, entry.host_name), status).Failed()) continue;
    const bool is_directory = status.kind == host::EntryKind::kDirectory;
    if (status.kind != host::EntryKind::kFile && !is_directory) continue;  // no DOS file is a device or pipe
    std::uint8_t attribute = DosAttributesOf(status, entry.host_name);
    if ((attribute & kSelectable & ~state.mask) != 0) continue;
    if (!MatchesDosTemplate(state.name_template, entry.dos_name)) continue;
    // A DOS directory entry has no size; the host's size of a directory means nothing to DOS.
    std::uint32_t size = is_directory ? 0 : DosFileSize(status.size);
    WriteWord(block, kPositionWord, static_cast<std::uint16_t>(std::min<std::size_t>(position, 0xFFFF)));
    WriteDoubleWord(block, kCheckDoubleWord, Check(block, entry.host_name));
    WriteFoundEntry(block, {attribute, PackDosStamp(static_cast<std::time_t>(status.modified)), size, entry.dos_name});
    return 0;
  }
  // At the end: the entry found last stays the search's place.
  WriteWord(block, kPositionWord, static_cast<std::uint16_t>(std::min<std::size_t>(position, 0xFFFF)));
  WriteDoubleWord(block, kCheckDoubleWord, previous_check);
  return dos_error::kNoMoreFiles;
}

}  // namespace platform
