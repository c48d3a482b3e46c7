// A stand-in for a game node, for tests of the lock convention between
// processes: node_standin <path> exclusive|ordinary
// Opens the file (read-write, else read-only; never creates it), takes the
// node's lock (exclusive: a write lock, ordinary: a read lock, both
// open-file-description locks over the whole file, without waiting), checks
// that the path still names the locked file, and answers on standard output:
//   "locked"   then holds the file until standard input ends, exit status 0;
//   "refused"  another process holds a conflicting lock, exit status 1;
//   "missing"  no such file, exit status 2;
//   "error <reason>"  anything else, exit status 3.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Answer(const char* text, int status) {
  std::printf("%s\n", text);
  std::fflush(stdout);
  return status;
}

bool NamesFile(int fd, const char* path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(path, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Answer("error usage: node_standin <path> exclusive|ordinary", 3);
  const char* path = argv[1];
  const bool exclusive = std::strcmp(argv[2], "exclusive") == 0;
  for (int attempt = 0; attempt < 64; ++attempt) {
    int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Answer("missing", 2) : Answer((std::string("error ") + std::strerror(errno)).c_str(), 3);
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      if (errno == EAGAIN || errno == EACCES) return Answer("refused", 1);
      return Answer((std::string("error ") + std::strerror(errno)).c_str(), 3);
    }
    if (!NamesFile(fd, path)) {  // renamed over or deleted before the lock was ours
      ::close(fd);
      continue;
    }
    Answer("locked", 0);
    char discard[256];
    while (::read(0, discard, sizeof discard) > 0) {
    }
    ::close(fd);
    return 0;
  }
  return Answer("error the path keeps changing", 3);
}
