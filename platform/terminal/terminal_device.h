#pragma once
// The console on the real terminal: the screen is standard output's, drawn
// at the top left from the screen model (a terminal smaller than 80 x 25
// shows a notice until it is enlarged, or the texts as plain lines where the
// run needs no screen to be answered); keys are decoded from what standard
// input sends where it is the terminal too, and none come where it is not.
// The terminal is held in raw mode either way, so that nothing typed is
// echoed over the screen. Waiting sleeps in the system's wait for input, so
// an idle menu costs no CPU.
#include <deque>
#include <memory>

#include "platform/console/console_device.h"
#include "platform/console/screen_model.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_device.h"
#include "platform/terminal/system_terminal.h"
#include "platform/terminal/terminal_renderer.h"

namespace platform {

class TerminalDevice : public ConsoleDevice {
 public:
  using Options = ScreenOptions;

  // On a terminal already taken.
  TerminalDevice(std::unique_ptr<SystemTerminal> terminal, Options options);
  // Hands the terminal back (see Close).
  ~TerminalDevice() override;

  // The last frame stays; colours reset, the cursor shown in its usual shape
  // at the start of the line below the program's output, modes restored.
  void Close();

  void Present(const ScreenModel& screen) override;
  void Echo(std::string_view text, bool line_end) override;
  void Bell() override;
  // Ends the run (ProgramEnd with status 1) once the terminal is gone: end
  // of input, a hangup, an input error.
  void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) override;
  TimePoint Now() override;
  CivilDate Today() override;
  // Standard input and output both the terminal.
  bool Interactive() const override { return options_.keyboard; }
  bool ScreenIsStandardOutput() const override { return true; }

 private:
  void Send(const std::string& bytes);
  void MeasureTerminal();
  bool TooSmall() const;
  void Redraw();
  bool ShowsLines() const { return options_.lines_while_too_small && TooSmall(); }
  void SetLinesFarewell();

  Options options_;
  std::unique_ptr<SystemTerminal> terminal_;
  GlyphEncoding encoding_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> arrived_;  // decoded, not yet handed over
  ScreenModel shown_;        // the model as last presented
  bool presented_ = false;
  bool notice_shown_ = false;
  bool screen_drawn_ = false;  // a frame is on the terminal
  bool line_open_ = false;     // a plain line written without its end
  bool gone_ = false;
  bool closed_ = false;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
};

}  // namespace platform
