#pragma once
// The console in a console window drawn cell by cell: the screen model's
// cells written at the window's top left, only the runs that changed (the
// rest of a larger window blank); keys
// from the window's key events. As on a terminal, a window smaller than
// 80 x 25 shows a notice until it is enlarged (or the texts as plain lines,
// where the run needs no screen to be answered), and without a keyboard no
// key ever comes.
#include <memory>
#include <optional>

#include "platform/console/console_device.h"
#include "platform/terminal/console_frame.h"
#include "platform/terminal/screen_device.h"
#include "platform/terminal/steady_clock.h"
#include "platform/terminal/system_console.h"

namespace platform {

class CellConsoleDevice : public ConsoleDevice {
 public:
  CellConsoleDevice(std::unique_ptr<SystemConsole> console, ScreenOptions options,
                    SteadyClock& clock = RealSteadyClock());
  // Hands the console back (see Close).
  ~CellConsoleDevice() override;

  // The last frame stays; the cursor shown at column 1 of the line below the
  // program's output, modes restored.
  void Close();

  void Present(const ScreenModel& screen) override;
  void Echo(std::string_view text, bool line_end) override;
  void Bell() override;
  // Ends the run (ProgramEnd with status 1) once the console is gone.
  void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return clock_.Now(); }
  CivilDate Today() override;
  bool Interactive() const override { return options_.keyboard; }
  bool ScreenIsStandardOutput() const override { return true; }

 private:
  void Measure();
  bool TooSmall() const;
  bool ShowsLines() const { return options_.lines_while_too_small && TooSmall(); }
  void Check(bool written);
  void Blank();
  void BlankBeyondScreen();
  void ShowNotice();
  void Redraw();
  // Where the cursor goes when the console is handed back, as things stand.
  ConsoleFarewell Farewell() const;
  void KeepFarewellReady();

  std::unique_ptr<SystemConsole> console_;
  ScreenOptions options_;
  SteadyClock& clock_;
  ConsoleFrame frame_;
  ScreenModel shown_;  // the model as last presented
  struct Cursor {
    bool visible;
    int row;
    int column;
    bool operator==(const Cursor&) const = default;
  };
  std::optional<Cursor> cursor_;  // as last set
  bool presented_ = false;
  bool notice_shown_ = false;
  bool screen_drawn_ = false;
  bool line_open_ = false;
  bool gone_ = false;
  bool closed_ = false;
  ConsoleFarewell farewell_;  // as the console was last given it
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
};

}  // namespace platform
