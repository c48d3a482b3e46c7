#include "app/game_reset.h"

#include <string>

#include "app/actions.h"
#include "app/delete_even_if_missing.h"
#include "app/game_directory_check.h"
#include "app/screen_drawing.h"
#include "platform/console/keys.h"
#include "platform/files/game_file_system.h"

namespace app {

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

// Only Y or N, in either case, ends the question; an extended key reads as a
// lone NUL and is ignored like every other key.
bool AskYesOrNo(platform::Console& c) {
  for (;;) {
    const platform::Key answer = c.ReadKey();
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
  }
}

void ShowQuestion(platform::Console& c) {
  c.SetColors(12, 0);
  WriteLineAt(c, 18, 24, "WARNING!  ALL DATA WILL BE LOST!");
  c.SetColors(15, 0);
  c.Locate(19, 23);
  c.Write("Reset & Delete current game? (");
  c.SetColors(14, 0);
  c.Write("Y");
  c.SetColors(15, 0);
  c.Write("/");
  c.SetColors(14, 0);
  c.Write("N");
  c.SetColors(15, 0);
  c.Write(")");
}

}  // namespace

void ResetGameFiles(platform::FileServices& files) {
  RefuseUnlessGameDirectory(files);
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

void GameReset(Program& program) {
  platform::Console& c = program.console;
  ShowQuestion(c);
  if (AskYesOrNo(c)) {
    c.WriteLine("Yes");
    ResetGameFiles(program.files);
  } else {
    c.WriteLine("No");
  }
  c.WaitSecondsOrKey(1);
  WriteLineAt(c, 18, 1, Repeat(' ', 68));
  WriteLineAt(c, 19, 1, Repeat(' ', 68));
}

}  // namespace app
