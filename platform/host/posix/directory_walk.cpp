/*
 * Walks an absolute path from the root, holding one directory descriptor at a time and opening
 * each name in the directory before it. A directory moves the walk on; a link that passes
 * IsTrustedLink has its target spliced into the remaining names, and the walk starts again from
 * "/". Whatever else it meets ends the walk with an errno in the result. Each way out closes the
 * descriptors still open, except the final one, which goes to the caller.
 */
#include "platform/host/posix/directory_walk.h"

#include <cerrno>
#include <unistd.h>

#include <vector>

#include "platform/host/posix/complete_io.h"

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// The names of an absolute host path, "." dropped and ".." taken lexically:
// the path before it never holds a link, so that is where ".." leads.
std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // With `<=` the round at the very end yields an empty name, which is dropped; "/a//b/" gives {a,
  // b}, and an empty path gives no names.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "..") {
      // ".." at the root stays at the root.
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  return names;
}

std::string PathOf(const std::vector<std::string>& names, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += "/" + names[i];
  return path.empty() ? "/" : path;
}

int OpenEntryRetrying(SystemCalls& calls, int directory_fd, const std::string& name) {
  int fd;
  do {
    fd = calls.OpenEntry(directory_fd, name);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

bool IsTrustedLink(const struct stat& link) {
  return (link.st_uid == 0 || link.st_uid == ::geteuid()) && link.st_nlink == 1;
}

DirectoryWalk WalkToDirectory(SystemCalls& calls, const std::string& host_directory) {
  DirectoryWalk walk;
  std::vector<std::string> names = NamesOf(host_directory);
  for (int links = 0;; ++links) {
    int fd = OpenEntryRetrying(calls, -1, "/");
    if (fd < 0) {
      walk.error = errno;
      return walk;
    }
    std::size_t reached = 0;  // names[0, reached) lead to fd
    std::string target;
    for (; reached < names.size(); ++reached) {
      const int next = OpenEntryRetrying(calls, fd, names[reached]);
      if (next < 0) {
        walk.error = errno;
        calls.Close(fd);
        return walk;
      }
      struct stat status {};
      if (calls.FileStatus(next, status) != 0) {
        walk.error = errno;
        CloseKeepingErrno(calls, next);
        calls.Close(fd);
        return walk;
      }
      if (S_ISDIR(status.st_mode)) {
        // The parent is needed only to open this name, so at most two descriptors are open at
        // once.
        calls.Close(fd);
        fd = next;
        continue;
      }
      int error = 0;
      if (!S_ISLNK(status.st_mode)) {
        error = ENOTDIR;
      } else if (!IsTrustedLink(status)) {
        error = EACCES;
        walk.refused_link = PathOf(names, reached + 1);
      } else if (links == kMostLinks) {
        error = ELOOP;
      } else if (calls.ReadLink(next, target) != 0) {
        error = errno;
      }
      calls.Close(next);
      if (error != 0) {
        walk.error = error;
        calls.Close(fd);
        return walk;
      }
      break;  // a trusted link: the walk starts again along what it says
    }
    // Also true at once for "/", which has no names: the root itself is the result.
    if (reached == names.size()) {
      walk.fd = fd;
      return walk;
    }
    calls.Close(fd);
    // A relative target starts from the directory that holds the link, an absolute one from the
    // root. With names {a, link, c}, reached 1 and target "../x", this gives "/a/../x", then
    // "/a/../x/c", and so {x, c}.
    std::string rest = target.rfind('/', 0) == 0 ? target : PathOf(names, reached) + "/" + target;
    for (std::size_t i = reached + 1; i < names.size(); ++i) rest += "/" + names[i];
    names = NamesOf(rest);
  }
}

}  // namespace platform
