#pragma once
// The seam between the console and what drives it: the real terminal in the
// program, an in-memory device with scripted keys and a virtual clock in tests.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/screen_model.h"

namespace platform {

// A key as a keyboard read yields it: one character, or NUL and a scan code.
using Key = std::string;
using TimePoint = std::chrono::steady_clock::time_point;

struct CivilDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Make what the user sees match the model (the terminal sends the changes).
  virtual void Present(const ScreenModel& screen) = 0;
  // Every text the program writes, as it writes it. Where the screen is not a
  // terminal (an unattended run with output to a file or a cron mail), the
  // device prints these as plain lines instead of drawing the screen.
  virtual void Echo(std::string_view text, bool line_end) = 0;
  virtual void Bell() = 0;

  // Appends the keys that arrive to `keys`. Returns once at least one key was
  // appended, or at the deadline; with no deadline it waits for a key. With a
  // deadline already past it only takes what is waiting.
  virtual void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) = 0;

  // A monotonic clock, and today's date in local time.
  virtual TimePoint Now() = 0;
  virtual CivilDate Today() = 0;

  // True where standard input and output are both the terminal.
  virtual bool Interactive() const = 0;
  // True where the screen is what standard output shows (the terminal is on
  // standard output, whatever standard input is).
  virtual bool ScreenIsStandardOutput() const { return Interactive(); }
};

}  // namespace platform
