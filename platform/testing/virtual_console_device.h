#pragma once
// An in-memory console device for tests: keys are scripted, the clock is
// virtual (a wait with no key advances it to the deadline at once), and what
// the program wrote, beeped and presented is recorded.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console/console_device.h"

namespace platform {

// The program asked to wait for a key that the script will never press.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script is exhausted") {}
};

class VirtualConsoleDevice : public ConsoleDevice {
 public:
  VirtualConsoleDevice();

  // Keys waiting from the start (typed ahead).
  void Type(const Key& key);
  void Type(std::initializer_list<Key> keys);
  // A key pressed once `seconds` of virtual time have passed since the start.
  void TypeAt(double seconds, const Key& key);

  // Seconds of virtual time since the start.
  double Elapsed() const;
  int Bells() const { return bells_; }
  int Presents() const { return presents_; }
  const std::string& EchoLog() const { return echo_; }
  void SetToday(CivilDate date) { today_ = date; }
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  // The screen on standard output without a keyboard (input from elsewhere).
  void SetScreenIsStandardOutput(bool screen_is_output) { screen_is_output_ = screen_is_output; }

  void Present(const ScreenModel& screen) override;
  void Echo(std::string_view text, bool line_end) override;
  void Bell() override { ++bells_; }
  void WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return now_; }
  CivilDate Today() override { return today_; }
  bool Interactive() const override { return interactive_; }
  bool ScreenIsStandardOutput() const override { return screen_is_output_.value_or(interactive_); }

 private:
  struct Scripted {
    TimePoint at;
    Key key;
  };
  std::vector<Scripted> script_;  // in the order the keys are pressed
  std::size_t next_ = 0;
  TimePoint start_;
  TimePoint now_;
  CivilDate today_{1997, 3, 7};
  bool interactive_ = true;
  std::optional<bool> screen_is_output_;
  int bells_ = 0;
  int presents_ = 0;
  std::string echo_;
};

}  // namespace platform
