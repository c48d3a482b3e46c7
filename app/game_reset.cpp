// "Reset Current Game": the question on rows 18 and 19, then the reset.
#include "app/actions.h"
#include "app/game/game_directory_check.h"
#include "app/game/reset_files.h"
#include "app/screen_drawing.h"
#include "platform/console/keys.h"
#include "platform/files/game_file_system.h"

namespace app {

namespace {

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

void GameReset(Program& program) {
  platform::Console& c = program.console;
  ShowQuestion(c);
  if (AskYesOrNo(c)) {
    c.WriteLine("Yes");
    BeginLogged(program, "menu: reset");
    game::RefuseUnlessGameDirectory(program.files);
    game::ResetGameFiles(program.files);
    RecordLogged(program, game::kOutcomeDone);
    ReleaseSignalsOnceShown(c);
  } else {
    c.WriteLine("No");
  }
  c.WaitSecondsOrKey(1);
  WriteLineAt(c, 18, 1, Repeat(' ', 68));
  WriteLineAt(c, 19, 1, Repeat(' ', 68));
}

}  // namespace app
