/*
 * Turns host file times and sizes into the fields of a DOS directory entry and lays them out in a
 * find data block. The double word helpers go through the word helpers, so the byte order is
 * settled in one place, whatever the host's own.
 */
#include "platform/dos/dos_find_data.h"

#include <algorithm>
#include <limits>

#include "platform/host/local_time.h"

namespace platform {

PackedDosStamp PackDosStamp(std::time_t modified) {
  const std::optional<LocalDateTime> local = host::LocalTimeOf(modified);
  // Time 0 falls in 1969 or 1970 by zone, so the branch for early years packs it as the start of
  // 1980.
  if (!local) return PackDosStamp(0);
  const int year = local->year;
  if (year < 1980) return {0, (0 << 9) | (1 << 5) | 1};  // 1 January 1980, 00:00:00
  if (year > 2107) {                                     // 31 December 2107, 23:59:58
    return {static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29),
            static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31)};
  }
  // A leap second (60) is kept within the field.
  const int second = std::min(local->second, 59);
  PackedDosStamp stamp;
  // Halving drops an odd second: 13:45:31 packs as 6DAFh and reads back as 13:45:30.
  stamp.time = static_cast<std::uint16_t>((local->hour << 11) | (local->minute << 5) | (second / 2));
  stamp.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (local->month << 5) | local->day);
  return stamp;
}

std::uint32_t DosFileSize(std::int64_t host_size) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::uint32_t>::max();
  // Clamping comes before the cast, which would wrap: 5 GiB would show as 1 GiB. A negative size
  // gives 0.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(host_size, 0, kLargest));
}

void WriteFoundEntry(std::span<std::uint8_t, find_data::kSize> block, const FoundEntry& entry) {
  block[find_data::kAttributeOffset] = entry.attribute;
  WriteWord(block, find_data::kTimeOffset, entry.stamp.time);
  WriteWord(block, find_data::kDateOffset, entry.stamp.date);
  WriteDoubleWord(block, find_data::kSizeOffset, entry.size);
  auto name = block.subspan(find_data::kNameOffset, find_data::kNameSize);
  // Cleared whole, so a shorter name leaves no tail of the one before, and the last byte stays
  // NUL.
  std::fill(name.begin(), name.end(), std::uint8_t{0});
  std::size_t length = std::min(entry.name.size(), find_data::kNameSize - 1);
  std::copy_n(entry.name.begin(), length, name.begin());
}

// The caller keeps offset + 1 within the span; the offset may be odd.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t ReadDoubleWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadWord(bytes, offset)) |
         (static_cast<std::uint32_t>(ReadWord(bytes, offset + 2)) << 16);
}

void WriteWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// 12345678h is stored as 78 56 34 12.
void WriteDoubleWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  WriteWord(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  WriteWord(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace platform
