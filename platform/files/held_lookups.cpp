/*
 * Answers questions about directories and their names while holding each directory, so that asking
 * again does not open it again. The lookups all go through Held, which keeps handles by path in
 * held_ and the current directory's apart in current_; Take passes one on to the caller.
 */
#include "platform/files/held_lookups.h"

#include <utility>

namespace platform {

HeldLookups::HeldLookups(host::Host& host, std::string current_directory, host::Handle& current,
                         std::function<host::Handle(const std::string&)> hold)
    : host_(host), current_directory_(std::move(current_directory)), current_(current), hold_(std::move(hold)) {}

HeldLookups::~HeldLookups() {
  // Closes what Take has not handed out; current_ is not closed here.
  for (const auto& [directory, handle] : held_) host_.Close(handle);
}

host::Handle HeldLookups::Held(const std::string& directory) {
  if (directory == current_directory_) {
    // Held on first need. Unlike a failure kept in held_, one here is tried again at the next
    // call.
    if (!current_.Valid()) current_ = hold_(directory);
    return current_;
  }
  if (const auto found = held_.find(directory); found != held_.end()) return found->second;
  // A directory that is not there is not tried twice either.
  return held_.emplace(directory, hold_(directory)).first->second;
}

bool HeldLookups::ListNames(const std::string& directory, std::vector<std::string>& names) {
  const host::Handle handle = Held(directory);
  if (!handle.Valid()) return false;
  const host::Outcome listed = host_.ListNames(handle, names);
  // Once set it stays set through later successes, since false alone does not tell a stale handle
  // from other failures.
  saw_stale_ |= listed.Failed() && listed.fault == host::Fault::kStale;
  return !listed.Failed();
}

bool HeldLookups::Exists(const std::string& directory, const std::string& name) {
  const host::Handle handle = Held(directory);
  if (!handle.Valid()) return false;
  host::EntryStatus status;
  const host::Outcome found = host_.StatusAt(handle, name, status);
  saw_stale_ |= found.Failed() && found.fault == host::Fault::kStale;
  return !found.Failed();
}

bool HeldLookups::IsDirectory(const std::string& directory) { return Held(directory).Valid(); }

std::optional<HeldDirectory> HeldLookups::Take(const std::string& directory) {
  const host::Handle handle = Held(directory);
  if (!handle.Valid()) return std::nullopt;
  if (directory == current_directory_) return HeldDirectory::Borrowed(host_, handle);
  // Forgotten without closing, as the returned HeldDirectory now closes it; left in held_, it
  // would be closed twice.
  held_.erase(directory);
  return HeldDirectory(host_, handle);
}

}  // namespace platform
