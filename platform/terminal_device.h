#pragma once
// The console on the real terminal: standard input and output in raw mode,
// the screen model drawn at the top left (a terminal smaller than 80 x 25
// shows a notice until it is enlarged), keys decoded from what the terminal
// sends. Waiting sleeps in poll(), so an idle menu costs no CPU.
#include <deque>

#include "platform/console_device.h"
#include "platform/key_decoder.h"
#include "platform/screen_model.h"
#include "platform/terminal_renderer.h"
#include "platform/terminal_session.h"

namespace platform {

class TerminalDevice : public ConsoleDevice {
 public:
  // Takes the terminal on standard input and output; throws
  // std::runtime_error where they are not one.
  TerminalDevice();
  // Hands the terminal back (see Close).
  ~TerminalDevice() override;

  // The last frame stays; colours reset, the cursor shown in its usual shape
  // at the start of the line below the program's output, modes restored.
  void Close();

  void Present(const ScreenModel& screen) override;
  void Echo(std::string_view, bool) override {}
  void Bell() override;
  // Ends the run (ProgramEnd with status 1) once the terminal is gone: end
  // of input, a hangup, an input error.
  void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) override;
  TimePoint Now() override;
  CivilDate Today() override;
  bool Interactive() const override { return true; }

 private:
  void Send(const std::string& bytes);
  void MeasureTerminal();
  bool TooSmall() const;
  void Redraw();
  void ReadInput();

  TerminalSession session_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> arrived_;  // decoded, not yet handed over
  ScreenModel shown_;        // the model as last presented
  bool presented_ = false;
  bool notice_shown_ = false;
  bool gone_ = false;
  bool closed_ = false;
  int rows_ = kScreenRows;
  int columns_ = kScreenColumns;
};

}  // namespace platform
