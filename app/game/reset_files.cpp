#include "app/game/reset_files.h"

#include <string>

#include "app/game/delete_even_if_missing.h"
#include "app/game/game_directory_check.h"
#include "platform/files/game_file_system.h"

namespace app::game {

namespace {

using platform::FileMode;
using platform::Sharing;

void WriteUmn(platform::FileServices& files) {
  const int number = files.FreeFile();
  files.Open("umn.dat", number, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(number, 1);
  files.Close(number);
}

void DeleteAllMail(platform::FileServices& files) {
  // temp.dat makes sure "*.*" matches something in an empty MAIL.
  const int number = files.FreeFile();
  files.Open("temp.dat", number, FileMode::kOutput, Sharing::kOrdinary);
  files.Close(number);
  files.Kill("*.*");
  files.FlushDirectory(".");
}

// Every file the reset deletes or writes anew, tested as that step will test
// it (DATA and MAIL there; no file read-only or held by a game node), so that
// the common refusals come before the first change.
void CheckResetCanFinish(platform::FileServices& files) {
  RequireDirectory(files, "DATA");
  RequireDirectory(files, "MAIL");
  files.CheckDeletable("player.dat");
  files.ChangeDirectory("DATA");
  files.CheckDeletable("umn.dat");
  files.CheckDeletable("dh.dat");
  files.ChangeDirectory("..");
  files.ChangeDirectory("MAIL");
  for (const std::string& name : files.MatchingNames("*.*")) files.CheckDeletable(name, platform::Spelling::kListed);
  files.ChangeDirectory("..");
}

}  // namespace

void ResetGameFiles(platform::FileServices& files) {
  platform::RefuseUnsafeFileSystem(files);
  CheckResetCanFinish(files);
  DeleteEvenIfMissing(files, "player.dat");
  files.ChangeDirectory("DATA");
  WriteUmn(files);
  files.ChangeDirectory("..");
  files.ChangeDirectory("MAIL");
  DeleteAllMail(files);
  files.ChangeDirectory("..");
  files.ChangeDirectory("DATA");
  DeleteEvenIfMissing(files, "dh.dat");
  files.ChangeDirectory("..");
}

}  // namespace app::game
