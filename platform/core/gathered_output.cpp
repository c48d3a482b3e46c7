#include "platform/core/gathered_output.h"

#include <utility>

namespace platform {

void GatheredOutput::Write(std::string_view text) {
  if (pending_.size() + text.size() < kGathered) {
    pending_.append(text);
    return;
  }
  // A large piece goes out as it is, not copied first.
  Flush();
  if (text.size() >= kGathered) WriteCompletely(text);
  else pending_.append(text);
}

void GatheredOutput::Flush() {
  const std::string pending = std::move(pending_);
  pending_.clear();
  WriteCompletely(pending);
}

void GatheredOutput::FlushAtEnd() noexcept {
  try {
    Flush();
  } catch (...) {
    // Ending anyway; whoever reads the output sees it cut short.
  }
}

}  // namespace platform
