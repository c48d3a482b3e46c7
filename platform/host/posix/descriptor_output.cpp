/*
 * Writes a text whole to a descriptor: a short write goes on with the rest, an interrupted one is
 * repeated, other errors throw OutputFailure.
 */
#include "platform/host/posix/descriptor_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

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
