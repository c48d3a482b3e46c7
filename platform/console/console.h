#pragma once
// The PC text console as the program uses it: colours, cursor, writing,
// keyboard polls and reads, timed waits that a key cuts short, the date and
// the beep. All screens and dialogues talk to this class only.
#include <deque>
#include <string>
#include <string_view>

#include "platform/console/console_device.h"
#include "platform/console/screen_model.h"

namespace platform {

class Console {
 public:
  explicit Console(ConsoleDevice& device) : device_(device) {}

  ScreenModel& Screen() { return screen_; }
  const ScreenModel& Screen() const { return screen_; }
  ConsoleDevice& Device() { return device_; }

  void SetColors(int foreground, int background);
  void Locate(int row, int column);
  void LocateColumn(int column);
  // Just past column 80 of the cursor's row (ScreenModel::LocatePastLastColumn).
  void LocatePastLastColumn();
  // Column with the cursor made visible in the underline shape.
  void LocateColumnShowingCursor(int column);
  void HideCursor();
  int CursorColumn() const { return screen_.Column(); }
  int CursorRow() const { return screen_.Row(); }

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void Clear();

  // Does not wait: an empty key when none is waiting, else the next key.
  // (Repeated empty polls sleep in the kernel until a key comes, so a loop
  // that polls costs no CPU while nobody types.)
  Key PollKey();
  // Waits for one key, without echo; an extended key gives NUL alone.
  Key ReadKey();
  // N x 18 ticks of the 18.2 Hz clock plus N / 5 rounded; a key pressed
  // meanwhile ends the wait and stays waiting; keys already waiting do not.
  void WaitSecondsOrKey(int seconds);
  // Month-day-year, "03-07-1997".
  std::string TodayText();
  void Beep();

  // Sends what the screen shows to the device (polls and waits do this too).
  void Flush();

 private:
  void Pull(std::optional<TimePoint> deadline);

  ConsoleDevice& device_;
  ScreenModel screen_;
  std::deque<Key> keys_;
  bool last_poll_empty_ = false;
};

}  // namespace platform
