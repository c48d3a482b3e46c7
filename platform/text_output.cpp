/*
 * Write sends nothing until 64 KiB are pending, so a failure may surface only at a later Write or
 * Flush; the destructor swallows it, so call Flush first where it matters.
 */
#include "platform/text_output.h"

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
  pending_.append(text);
  if (pending_.size() >= kGathered) Flush();
}

void DescriptorOutput::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t wrote = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // Otherwise the destructor's Flush would send the part already written again.
      pending_.clear();
      throw OutputFailure(std::strerror(error));
    }
    done += static_cast<std::size_t>(wrote);
  }
  pending_.clear();
}

}  // namespace platform
