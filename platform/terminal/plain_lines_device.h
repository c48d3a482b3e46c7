#pragma once
// The console where standard output is not a terminal (the unattended run
// from cron, its output mailed or logged): the texts the program writes come
// out as plain UTF-8 lines, with no escape sequences and no clearing, waits
// are real waits, and no key ever comes.
#include <cstdio>

#include "platform/console/console_device.h"
#include "platform/core/glyph_encoding.h"
#include "platform/terminal/steady_clock.h"

namespace platform {

// What a text written to the console reads as in plain lines: the glyphs in
// UTF-8 (or raw code page 437), tab and line ends ("\n") kept, bell, cursor
// moves and clearing left out.
std::string PlainLinesOf(std::string_view text, bool line_end, GlyphEncoding encoding = GlyphEncoding::kUtf8);

class PlainLinesDevice : public ConsoleDevice {
 public:
  explicit PlainLinesDevice(std::FILE* out = stdout, SteadyClock& clock = RealSteadyClock())
      : out_(out), clock_(clock) {}
  ~PlainLinesDevice() override;

  void Present(const ScreenModel&) override {}
  void Echo(std::string_view text, bool line_end) override;
  void Bell() override {}
  // Sleeps to the deadline. Waiting for a key with no deadline can never
  // end: the run ends instead (ProgramEnd with status 1).
  void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) override;
  TimePoint Now() override;
  CivilDate Today() override;
  bool Interactive() const override { return false; }

 private:
  std::FILE* out_;
  SteadyClock& clock_;
  bool line_open_ = false;  // text written since the last line end
};

}  // namespace platform
