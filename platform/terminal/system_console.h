#pragma once
// The operating system's side of a console window drawn cell by cell (the
// Windows console), in the terms the cell console device needs: cells
// written at a place in the window, the cursor, plain text, key events read
// with a timeout, the window's size and word of its changes; the modes it
// took handed back on every way out, the events that end the process
// included. Each system that has one implements it in its own folder.
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/console_cells.h"
#include "platform/terminal/console_keys.h"
#include "platform/terminal/system_terminal.h"

namespace platform {

// Where the cursor goes when the console is handed back: column 1 of `row`
// of the window (0: where it is), then a line end where `line_end`.
struct ConsoleFarewell {
  int row = 0;
  bool line_end = false;
  bool operator==(const ConsoleFarewell&) const = default;
};

class SystemConsole {
 public:
  virtual ~SystemConsole() = default;

  // The visible window's size in cells, where the system knows it.
  virtual std::optional<WindowSize> Size() = 0;
  // Writes `cells` on `row` of the window from `column` (both from 1);
  // false once the console is gone.
  virtual bool WriteCells(int row, int column, const std::vector<ConsoleCell>& cells) = 0;
  // The cursor at `row`, `column` of the window, as the PC's underline, or hidden.
  virtual bool SetCursor(bool visible, int row, int column) = 0;
  // Text at the cursor as a console prints it ("\n" ends a line).
  virtual bool WriteText(std::u16string_view text) = 0;
  virtual void Beep() = 0;

  enum class Read { kDone, kGone };
  // Waits up to `timeout` (none: as long as it takes) for input, and appends
  // the key events that came. A change of the window's size ends the wait
  // too. kGone once the console is.
  virtual Read ReadKeyEvents(std::vector<ConsoleKeyEvent>& events, std::optional<std::chrono::milliseconds> timeout) = 0;
  // Whether the window's size changed since the last call.
  virtual bool TakeRepaintRequest() = 0;

  // Kept ready for the events that end the process.
  virtual void SetFarewell(ConsoleFarewell farewell) = 0;
  // Puts the cursor where the farewell says and restores what was taken;
  // later calls do nothing.
  virtual void Leave() = 0;
};

}  // namespace platform
