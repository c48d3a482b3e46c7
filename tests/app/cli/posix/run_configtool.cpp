// configtool started with posix_spawn, both streams read through pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tests/app/cli/cli_harness.h"

// Runs the program as a child process and hands back its output, its error text and one status
// number. The public functions only build the word list, and all of them end in Run, which makes
// the pipes, spawns the child, drains both streams to their end and only then waits for it. That
// order matters: a child blocked on a full pipe would never exit.
extern char** environ;

namespace cli_test {

namespace {

// Both pipes read as the program writes, so that neither fills up.
void ReadBoth(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  int open_streams = 2;
  char buffer[65536];
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll");
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up with no data left also sets revents, so the read still happens and returns 0,
      // which ends that stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the slot stays and index 0 still means out.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
}

// `words` started in `directory`, `environment` added to the test's.
Result Run(const std::vector<std::string>& words, const std::string& directory,
           const std::vector<std::string>& environment) {
  int out_pipe[2], err_pipe[2];
  // Close-on-exec keeps these ends out of children started by other threads; a stray write end
  // there would hold back end of file. The dup2 copies below lose the flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // argv and envp only borrow the strings' characters, so the vectors must stay unchanged until
  // the spawn returns.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  std::vector<const char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (const std::string& e : environment) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  // No signal blocked, whatever the test's own process holds (an in-process
  // pass before holds the ending signals for ever).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The mask set above takes effect only with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char**>(argv.data()),
                                     const_cast<char**>(envp.data()));
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + words.front());
  Result run;
  // End of file can come only because the parent has closed its own write ends.
  ReadBoth(out_pipe[0], err_pipe[0], run.out, run.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

Result Configtool(const std::vector<std::string>& arguments, const std::string& directory,
               const std::vector<std::string>& environment) {
  return ConfigtoolUnder({}, arguments, directory, environment);
}

Result ConfigtoolUnder(const std::vector<std::string>& before, const std::vector<std::string>& arguments,
                       const std::string& directory, const std::vector<std::string>& environment) {
  std::vector<std::string> words = before;
  // With words in before, the first of them is the program started, and the binary becomes its
  // argument.
  words.push_back(CONFIGTOOL_BINARY);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return Run(words, directory, environment);
}

Result Game::ConfigtoolUnder(const std::vector<std::string>& before, std::vector<std::string> arguments,
                             const std::vector<std::string>& environment) const {
  // {"reset", "--yes"} becomes -C, the game's path, reset, --yes; the working directory is the
  // root, so the game is found through -C alone.
  arguments.insert(arguments.begin(), {"-C", Path()});
  return cli_test::ConfigtoolUnder(before, arguments, "/", environment);
}

}  // namespace cli_test
