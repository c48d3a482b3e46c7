#pragma once
// CHKDISK: whether a drive answers, tried by opening a probe file in its root.
#include <cstdint>
#include <string>

#include "platform/dos/dos_services.h"

namespace modules {

// 0 when the drive answered (the probe file opened, or the drive has none),
// else the DOS extended error, always above 2 (3 path not found, 5 access
// denied, 15 invalid drive, 21 drive not ready, ...). Only the first
// character of drive names it; a drive text that sorts before "A" (such as
// "" or "*.*") is replaced by the current drive's root, "C:\".
std::int16_t CheckDrive(platform::DosServices& dos, std::string& drive);

// -1 (true) when CheckDrive gives 0, else 0; drive is rewritten alike.
std::int16_t DriveReady(platform::DosServices& dos, std::string& drive);

}  // namespace modules
