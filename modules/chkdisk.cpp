#include "modules/chkdisk.h"

#include "modules/curdrive.h"
#include "platform/core/fatal_error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/file_services.h"

namespace modules {

std::int16_t CheckDrive(platform::DosServices& dos, std::string& drive) {
  return platform::InModule("CHKDISK", [&] {
    if (drive.empty() || static_cast<unsigned char>(drive[0]) < 'A') drive = CurrentDrive(dos);
    std::string probe = drive.substr(0, 1) + ":\\eztest.tst";
    // The code read below belongs to this probe alone: an error left over from
    // an earlier call must not make a drive whose probe opens look unready.
    dos.Files().SetLastDosError(0);
    // Error trap: a failing probe is no failure of the program; the code the
    // system keeps for it tells the caller what happened.
    platform::FileServices& files = dos.Files();
    try {
      int number = files.FreeFile();
      files.Open(probe, number, platform::FileMode::kInput, platform::Sharing::kOrdinary);
      files.Close(number);  // nothing is read from it
    } catch (const platform::FatalError&) {
    }
    int code = dos.ExtendedError();
    return static_cast<std::int16_t>(code > 2 ? code : 0);
  });
}

std::int16_t DriveReady(platform::DosServices& dos, std::string& drive) {
  return platform::InModule("CHKDISK", [&] {
    return static_cast<std::int16_t>(CheckDrive(dos, drive) == 0 ? -1 : 0);
  });
}

}  // namespace modules
