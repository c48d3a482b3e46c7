/*
 * Joins a screen model, which holds what should be shown, to a device that shows it and supplies
 * keys. Writing changes the model and echoes the text at once, but the picture reaches the device
 * only in Flush, which Pull runs before it waits. Polls, reads and timed waits share one key
 * queue.
 */
#include "platform/console/console.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace platform {

void Console::SetColors(int foreground, int background) { screen_.SetColors(foreground, background); }

void Console::Locate(int row, int column) { screen_.Locate(row, column); }

void Console::LocateColumn(int column) { screen_.LocateColumn(column); }

void Console::LocatePastLastColumn() { screen_.LocatePastLastColumn(); }

void Console::LocateColumnShowingCursor(int column) {
  screen_.LocateColumn(column);
  screen_.ShowCursor();
}

void Console::HideCursor() { screen_.HideCursor(); }

void Console::Write(std::string_view text) {
  last_poll_empty_ = false;
  screen_.Write(text);
  device_.Echo(text, false);
  // TakeBells resets the model's count, so each code 7 sounds once.
  for (int bells = screen_.TakeBells(); bells > 0; --bells) device_.Bell();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  screen_.LineEnd();
  device_.Echo({}, true);
}

void Console::Clear() {
  last_poll_empty_ = false;
  screen_.Clear();
}

void Console::Flush() { device_.Present(screen_); }

void Console::Pull(std::optional<TimePoint> deadline) {
  Flush();
  device_.WaitForKeys(keys_, deadline);
}

Key Console::PollKey() {
  if (keys_.empty()) {
    // The first empty poll only looks; a second one in a row, with nothing
    // drawn in between, sleeps until a key arrives.
    if (last_poll_empty_) {
      Pull(std::nullopt);
    } else {
      Pull(device_.Now());
    }
  }
  if (keys_.empty()) {
    last_poll_empty_ = true;
    return {};
  }
  last_poll_empty_ = false;
  Key key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

Key Console::ReadKey() {
  while (keys_.empty()) Pull(std::nullopt);
  last_poll_empty_ = false;
  Key key = std::move(keys_.front());
  keys_.pop_front();
  // NUL and scan code 72 become NUL alone; PollKey keeps both bytes.
  if (!key.empty() && key[0] == '\0') key.resize(1);
  return key;
}

void Console::WaitSecondsOrKey(int seconds) {
  last_poll_empty_ = false;
  // For 7 seconds: 126 + 1 = 127 ticks, about 6.98 seconds.
  const double ticks = seconds * 18 + std::nearbyint(seconds / 5.0);
  const auto length = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(ticks / 18.2));
  const TimePoint deadline = device_.Now() + length;
  Pull(device_.Now());  // what is already waiting does not end the wait
  // Keys stay queued for the next poll or read, so only growth beyond this count shows a new one.
  const std::size_t waiting = keys_.size();
  while (keys_.size() == waiting && device_.Now() < deadline) Pull(deadline);
}

std::string Console::TodayText() {
  CivilDate d = device_.Today();
  char text[16];
  // The remainders limit each field's width, so the text fits the buffer.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return text;
}

void Console::Beep() { device_.Bell(); }

}  // namespace platform
