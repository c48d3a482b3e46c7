#pragma once
// FINDFILE: the directory search. FindFirst finds the first entry that
// matches a pattern, FindNext each further one; the search state lives in the
// caller's 43-character FindRecord (layout in platform/dos/dos_find_data.h).
#include <cstdint>
#include <string>

#include "platform/dos/dos_services.h"

namespace modules {

// Every kind of entry but volume labels: read-only, hidden, system,
// directory, archive.
inline constexpr std::uint16_t kFindEverything = 0x37;

// result: 0 when an entry was found and the record filled, else the DOS
// error (2 file not found, 3 path not found, 18 no more files). The pattern
// comes back unchanged; the caller's transfer area stays in force.
void FindFirst(platform::DosServices& dos, std::string& pattern, std::string& record, std::int16_t& result);
// Continues the search held in the record; the pattern is not used.
void FindNext(platform::DosServices& dos, std::string& pattern, std::string& record, std::int16_t& result);

}  // namespace modules
