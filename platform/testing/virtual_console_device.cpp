/*
 * Plays script_ in the order it was filled, with next_ marking the first key not yet delivered.
 * now_ moves only in WaitForKeys, which hands over due keys, else jumps to the next key or the
 * deadline. Present and Echo leave the clock alone.
 */
#include "platform/testing/virtual_console_device.h"

#include <algorithm>

namespace platform {

VirtualConsoleDevice::VirtualConsoleDevice() : start_(TimePoint{} + std::chrono::hours(1)), now_(start_) {}

void VirtualConsoleDevice::Type(const Key& key) { script_.push_back({start_, key}); }

void VirtualConsoleDevice::Type(std::initializer_list<Key> keys) {
  for (const Key& key : keys) Type(key);
}

void VirtualConsoleDevice::TypeAt(double seconds, const Key& key) {
  auto at = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
  // Keeps times from running backwards: TypeAt(3, a) then TypeAt(1, b) puts b at 3 seconds too.
  if (!script_.empty()) at = std::max(at, script_.back().at);
  script_.push_back({at, key});
}

double VirtualConsoleDevice::Elapsed() const { return std::chrono::duration<double>(now_ - start_).count(); }

void VirtualConsoleDevice::Present(const ScreenModel&) { ++presents_; }

void VirtualConsoleDevice::Echo(std::string_view text, bool line_end) {
  echo_ += text;
  if (line_end) echo_ += '\n';
}

void VirtualConsoleDevice::WaitForKeys(std::deque<Key>& keys, std::optional<TimePoint> deadline) {
  bool any = false;
  while (next_ < script_.size() && script_[next_].at <= now_) {
    keys.push_back(script_[next_++].key);
    any = true;
  }
  if (any) return;
  // A key exactly at the deadline still counts. The jump delivers one key; others of the same
  // instant come with the next wait.
  if (next_ < script_.size() && (!deadline || script_[next_].at <= *deadline)) {
    now_ = script_[next_].at;
    keys.push_back(script_[next_++].key);
    return;
  }
  if (!deadline) throw ScriptExhausted();
  // A deadline already past must not turn the clock back.
  now_ = std::max(now_, *deadline);
}

}  // namespace platform
