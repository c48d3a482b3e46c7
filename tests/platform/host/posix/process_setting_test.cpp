// What the process brings with it: closed standard streams, and a kernel (or
// a container's system call filter) without openat2. Each case runs in a
// child process of its own, so the test process keeps its streams and calls.
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstddef>

#include "platform/host/standard_streams.h"
#include "tests/support/files_fixture.h"
#include "tests/support/hostile_files.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;

// Runs `child` in a child process; its exit status (0: every check held, else
// the number of the check that failed).
int InChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 99;
    try {
      status = child();
    } catch (...) {
      status = 98;
    }
    ::_exit(status);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsDevNull(int fd) {
  struct stat opened {};
  struct stat null {};
  return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == null.st_rdev;
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullAndOpenOnesKept) {
  for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0, 1, 2}, {1}, {0, 2}, {}}) {
    EXPECT_EQ(InChild([&] {
                const bool terminal_kept = ::isatty(STDERR_FILENO);
                struct stat kept {};
                ::fstat(STDERR_FILENO, &kept);
                for (int fd : closed) ::close(fd);
                if (platform::PrepareStandardStreams() != 0) return 1;
                for (int fd = 0; fd <= 2; ++fd) {
                  const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
                  if (was_closed && !IsDevNull(fd)) return 2 + fd;
                }
                // The next file opened is no standard stream.
                const int next = ::open("/dev/null", O_RDONLY);
                if (next <= STDERR_FILENO) return 6;
                struct stat now {};
                if (closed.empty() && (::fstat(STDERR_FILENO, &now) != 0 || now.st_ino != kept.st_ino ||
                                       ::isatty(STDERR_FILENO) != terminal_kept))
                  return 7;
                return 0;
              }),
              0)
        << closed.size() << " closed";
  }
}

// A system call filter that answers openat2 with ENOSYS, as a kernel before
// 5.6 does (and some container filters).
bool RefuseOpenat2() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
  constexpr unsigned kArch = AUDIT_ARCH_ARM;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Without openat2 the services fall back on openat with O_NOFOLLOW: they work
// as before, and a link under a data file's name is still refused.
TEST(WithoutOpenat2, TheServicesFallBackAndStillRefuseLinks) {
  TemporaryDirectory dir;
  TemporaryDirectory outside;
  dir.MakeDirectory("MAIL");
  outside.Write("secret", "secret", 0600);
  test_support::MakeLink(outside / "secret", dir / "maint.tmp", false);
  const int status = InChild([&] {
    if (!RefuseOpenat2()) return 50;
    open_how how{};
    how.flags = O_RDONLY;
    if (::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how) >= 0 || errno != ENOSYS) return 1;
    platform::FileServices files(platform::host::RealHost(), dir.Path());
    files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 3);
    const std::uint8_t record[3] = {'a', 'b', 'c'};
    files.PutRecord(1, 1, record);
    files.Close(1);
    files.ChangeDirectory("MAIL");
    files.Open("m1.dat", 1, FileMode::kOutput, Sharing::kExclusive);
    files.Close(1);
    files.Kill("*.*");
    files.ChangeDirectory("..");
    if (FatalMessage([&] { files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, 3); }) !=
        "File is a link: maint.tmp")
      return 2;
    return 0;
  });
  if (status == 50) GTEST_SKIP() << "no system call filter to take openat2 away on this machine";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("player.dat"), "abc");
  EXPECT_TRUE(dir.Names("MAIL").empty());
  EXPECT_EQ(outside.Read("secret"), "secret");
}

}  // namespace
}  // namespace files_test
