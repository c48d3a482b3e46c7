#include "platform/host/posix/descriptor_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

DescriptorOutput::~DescriptorOutput() {
  try {
    Flush();
  } catch (...) {
    // Ending anyway; whoever reads the output sees it cut short.
  }
}

void DescriptorOutput::Write(std::string_view text) {
  if (pending_.size() + text.size() < kGathered) {
    pending_.append(text);
    return;
  }
  // A large piece goes out as it is, not copied first.
  Flush();
  if (text.size() >= kGathered) WriteCompletely(text);
  else pending_.append(text);
}

void DescriptorOutput::Flush() {
  const std::string pending = std::move(pending_);
  pending_.clear();
  WriteCompletely(pending);
}

void DescriptorOutput::WriteCompletely(std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd_, text.data(), text.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      throw OutputFailure(std::strerror(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace platform
