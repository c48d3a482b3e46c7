#pragma once
// What every command works with: the game directory's file services, where
// its report and its complaints go, how texts are shown, the clock, and the
// directory the command was started in (for the folders its words name),
// the width of the terminal the report goes to, and the game's log with
// what the run records there.
#include <optional>
#include <string>

#include "app/game/run_log.h"

#include "platform/files/file_services.h"
#include "platform/core/glyph_encoding.h"
#include "platform/core/text_output.h"
#include "platform/core/wall_clock.h"

namespace app::cli {

struct CommandContext {
  platform::FileServices& files;  // current directory: the game directory
  platform::TextOutput& out;
  platform::TextOutput& err;
  platform::GlyphEncoding encoding = platform::GlyphEncoding::kUtf8;  // of the terminal or file out goes to
  platform::WallClock& clock;
  std::string start_directory;  // a host path
  game::RunLog* log = nullptr;  // none in tests that run a command alone
  // The width of the terminal that `out` goes to; none where it goes to a
  // pipe or a file, whose reader takes the report as it is whatever its width.
  std::optional<int> terminal_columns{};
  // Set by a command that changes or checks the game (its action, and a
  // pass's counts or a skip): RunCommand adds the outcome and the exit
  // status and records it in the log.
  std::optional<game::RunEntry> logged{};
};

}  // namespace app::cli
