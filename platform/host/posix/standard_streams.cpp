/*
 * Fills whichever of descriptors 0 to 2 are closed with the null device, then hands out text
 * output on 1 or 2.
 */
#include "platform/host/standard_streams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/host/posix/descriptor_output.h"

namespace platform {

int PrepareStandardStreams() {
  // Ascending order matters: with 0 and 2 closed, the first open gets 0 and the second gets 2.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) return -1;
    if (opened != fd) {
      ::close(opened);
      errno = EBADF;
      return -1;
    }
  }
  return 0;
}

std::unique_ptr<TextOutput> StandardStreamOutput(StandardStream stream) {
  return std::make_unique<DescriptorOutput>(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO);
}

}  // namespace platform
