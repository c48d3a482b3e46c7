// The child process by posix_spawn, ended by SIGKILL.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace test_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, Output output, const std::string& error_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output == Output::kDiscarded) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Actions run in the order added: descriptor 1 is already the null device when 2 becomes its
    // copy.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else if (output == Output::kErrorToFile) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // Added after the opens, so a relative error_file is resolved from the parent's directory, not
  // from this one.
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number. Throwing here means the destructor never runs, so no
  // process id of 0 gets signalled.
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  process_ = static_cast<std::uintptr_t>(pid);
}

ChildProcess::~ChildProcess() {
  // Killing first keeps the wait from lasting as long as the child would; the wait then reaps it.
  if (waited_) return;
  Kill();
  Wait();
}

int ChildProcess::Wait() {
  // A child can be reaped only once, so later calls give the saved status.
  if (waited_) return status_;
  int status = 0;
  while (::waitpid(static_cast<pid_t>(process_), &status, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  if (WIFEXITED(status)) {
    status_ = WEXITSTATUS(status);
  } else {
    // Death by another signal follows the shell's convention: SIGTERM, 15, gives 143.
    status_ = WTERMSIG(status) == SIGKILL ? kKilled : 128 + WTERMSIG(status);
  }
  return status_;
}

// A process that has ended but is not yet waited for takes no signal.
void ChildProcess::Kill() {
  // Once reaped, the process id may belong to another process.
  if (!waited_) ::kill(static_cast<pid_t>(process_), SIGKILL);
}

}  // namespace test_support
