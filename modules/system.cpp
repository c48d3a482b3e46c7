/*
 * Reads the colours under the cursor back out of the screen model, and lists a directory into the
 * caller's three parallel arrays. A listing probes the drive, then runs one search whose state and
 * results share a single record, so each entry is decoded from the record's bytes before FindNext
 * is called on it again.
 */
#include "modules/system.h"

#include <algorithm>
#include <limits>

#include "modules/chkdisk.h"
#include "modules/findfile.h"
#include "platform/core/fatal_error.h"
#include "platform/dos/dos_find_data.h"
#include "platform/files/dos_names.h"

namespace modules {

// ---- Colour query -----------------------------------------------------------

void GetColors(platform::Console& console, std::int16_t& foreground, std::int16_t& background) {
  return platform::InModule("SYSTEM", [&] {
    // What the console shows in that cell, as last written.
    const platform::ScreenModel& screen = console.Screen();
    int attribute = screen.At(screen.Row(), screen.Column()).attribute;
    // The top bit means blinking, which the colour numbers express as 16 added to the foreground:
    // attribute 158 leaves 30, giving foreground 14 + 16 = 30 and background 1.
    if (attribute >= 128) {
      foreground = static_cast<std::int16_t>((attribute - 128) % 16 + 16);
      background = static_cast<std::int16_t>((attribute - 128) / 16);
    } else {
      foreground = static_cast<std::int16_t>(attribute % 16);
      background = static_cast<std::int16_t>(attribute / 16);
    }
  });
}


// ---- Directory listing ------------------------------------------------------

namespace {

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

std::string FoundName(const std::string& record) {
  // The name field has a fixed width and ends at its first NUL; without one, the whole field is
  // the name.
  std::string name = record.substr(platform::find_data::kNameOffset, platform::find_data::kNameSize);
  return name.substr(0, name.find('\0'));
}

std::span<const std::uint8_t> Bytes(const std::string& record) {
  return {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()};
}

// The sizes are signed 32-bit numbers; a file of 2 GiB or more shows the
// largest of them rather than a negative size.
std::int32_t ListedSize(std::uint32_t file_size) {
  return static_cast<std::int32_t>(
      std::min<std::uint32_t>(file_size, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

// Date 0x2399 unpacks to month 12, day 25 and year 17 + 80 = 97. Years from 2000 on show three
// digits, starting at 100, and still fit the ten columns.
std::string ListingStamp(std::uint16_t file_date, std::uint16_t file_time) {
  int month = (file_date >> 5) & 0x0F;
  int day = file_date & 0x1F;
  int year = ((file_date >> 9) & 0x7F) + 80;
  int hour = (file_time >> 11) & 0x1F;
  int minute = (file_time >> 5) & 0x3F;
  std::string date = std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
  if (date.size() < 10) date.insert(0, 10 - date.size(), ' ');
  return date + "  " + TwoDigits(hour) + ":" + TwoDigits(minute);
}

void ListDirectory(platform::Console& console, platform::DosServices& dos, std::string& pattern,
                   BoundedArray<std::string>& names, BoundedArray<std::int32_t>& sizes,
                   BoundedArray<std::string>& stamps, std::int16_t& count) {
  return platform::InModule("SYSTEM", [&] {
    // A copy, because CheckDrive may rewrite its argument while the search still needs the pattern
    // as given.
    std::string drive = pattern.substr(0, 1);
    if (CheckDrive(dos, drive) > 0) {
      pattern = "DNR";
      return;
    }
    count = 0;
    // Entries start at index 1, so the upper bound is the capacity even when the lower bound is 0.
    const int capacity = std::min({names.Upper(), sizes.Upper(), stamps.Upper()});
    std::string record;
    std::int16_t result = 0;
    FindFirst(dos, pattern, record, result);
    while (result == 0) {
      std::string name = FoundName(record);
      auto block = Bytes(record);
      bool directory = (block[platform::find_data::kAttributeOffset] & platform::dos_attribute::kDirectory) != 0;
      if (!name.starts_with(".") && !directory) {
        // Counted before the capacity test. The cap on BoundedArray's upper bounds keeps this
        // extra one within 16 bits.
        ++count;
        if (count > capacity) {
          console.Beep();
          pattern = "Array to small";
          return;
        }
        names(count) = name;
        sizes(count) = ListedSize(platform::ReadDoubleWord(block, platform::find_data::kSizeOffset));
        stamps(count) = ListingStamp(platform::ReadWord(block, platform::find_data::kDateOffset),
                                     platform::ReadWord(block, platform::find_data::kTimeOffset));
      }
      FindNext(dos, pattern, record, result);
    }
  });
}

// ---- End of directory listing -----------------------------------------------

}  // namespace modules
