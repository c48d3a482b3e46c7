/*
 * Asks the system for the process's current directory and number.
 */
#include "platform/host/posix/process.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace platform {

int CurrentDirectoryOfProcess(std::string& path) {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too small: it doubles, 4096 to 8192 and on. Any other error
    // leaves `path` unchanged.
    if (errno != ERANGE) return errno;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.data();
  return 0;
}

long ProcessNumber() { return static_cast<long>(::getpid()); }

}  // namespace platform
