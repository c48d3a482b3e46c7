#pragma once
// A game node in a process of its own (the node_standin program): it opens a
// file with the sharing lock of the game nodes' convention, answers "locked"
// or "refused" on its first line, and holds the file until released.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace files_test {

class NodeProcess {
 public:
  // sharing: "exclusive" or "ordinary".
  NodeProcess(const std::string& program, const std::string& path, const std::string& sharing) {
    int to_node[2];
    int from_node[2];
    if (::pipe2(to_node, O_CLOEXEC) != 0 || ::pipe2(from_node, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_node[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_node[1], 1);
    const char* argv[] = {program.c_str(), path.c_str(), sharing.c_str(), nullptr};
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_node[0]);
    ::close(from_node[1]);
    input_ = to_node[1];
    if (spawned != 0) {
      ::close(from_node[0]);
      ::close(input_);
      throw std::runtime_error("cannot start " + program);
    }
    // The first line is the node's answer; reading it waits for the node, not a clock.
    char c;
    while (::read(from_node[0], &c, 1) == 1 && c != '\n') answer_.push_back(c);
    ::close(from_node[0]);
  }
  ~NodeProcess() { Release(); }
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  const std::string& Answer() const { return answer_; }

  // Ends the node (its standard input closes) and gives its exit status.
  int Release() {
    if (pid_ <= 0) return status_;
    ::close(input_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int status_ = -1;
  std::string answer_;
};

}  // namespace files_test
