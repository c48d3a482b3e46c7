#pragma once
// Module SYSTEM: the colour query of the screen and the directory listing.
#include <cstdint>
#include <string>

#include "modules/bounded_array.h"
#include "platform/console/console.h"
#include "platform/dos/dos_services.h"

namespace modules {

// ---- Colour query -----------------------------------------------------------

// The colours of the cell under the cursor, as SetColors takes them:
// foreground 0-15 (+16 when it blinks), background 0-7.
void GetColors(platform::Console& console, std::int16_t& foreground, std::int16_t& background);


// ---- Directory listing ------------------------------------------------------

// Lists the files (sub-directories and names beginning with "." aside) that
// match the pattern into names(1..count), sizes(1..count), stamps(1..count),
// in the order the search finds them. The pattern's drive is checked first.
// The pattern is replaced by "DNR" when the drive does not answer (nothing
// else changes) and by "Array to small" when more files match than the
// smallest upper bound of the arrays holds (count is then one more than the
// entries stored, and the console beeps).
void ListDirectory(platform::Console& console, platform::DosServices& dos, std::string& pattern,
                   BoundedArray<std::string>& names, BoundedArray<std::int32_t>& sizes,
                   BoundedArray<std::string>& stamps, std::int16_t& count);

// The listing's 17-character stamp of a packed DOS date and time:
// "12/25/97  18:05" right-aligned, the year counted from 1900.
std::string ListingStamp(std::uint16_t file_date, std::uint16_t file_time);

// ---- End of directory listing -----------------------------------------------

}  // namespace modules
