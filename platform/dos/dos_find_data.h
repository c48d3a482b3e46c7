#pragma once
// The 43-byte find data block that the directory search fills: the search
// state, then the entry's attribute, packed time and date, size and name.
// Integers are little-endian, as DOS keeps them.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

namespace platform {

namespace find_data {
inline constexpr std::size_t kSize = 43;
inline constexpr std::size_t kStateOffset = 0;
inline constexpr std::size_t kStateSize = 21;
inline constexpr std::size_t kAttributeOffset = 21;
inline constexpr std::size_t kTimeOffset = 22;
inline constexpr std::size_t kDateOffset = 24;
inline constexpr std::size_t kSizeOffset = 26;
inline constexpr std::size_t kNameOffset = 30;
inline constexpr std::size_t kNameSize = 13;  // 8.3 name and its NUL
}  // namespace find_data

struct PackedDosStamp {
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

// The modification time in local time, packed. DOS dates run from 1980 to
// 2107; a time outside them is given as the nearest end.
PackedDosStamp PackDosStamp(std::time_t modified);

// DOS sizes are 32 bits; a larger file shows the largest size.
std::uint32_t DosFileSize(std::int64_t host_size);

struct FoundEntry {
  std::uint8_t attribute = 0;
  PackedDosStamp stamp;
  std::uint32_t size = 0;
  std::string_view name;  // 8.3 form, at most 12 characters
};

// Writes the entry into bytes 21-42 of a find data block (the state stays).
void WriteFoundEntry(std::span<std::uint8_t, find_data::kSize> block, const FoundEntry& entry);

std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t ReadDoubleWord(std::span<const std::uint8_t> bytes, std::size_t offset);
void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void WriteDoubleWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);

}  // namespace platform
