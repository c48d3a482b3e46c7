#include "tests/app/cli/cli_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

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
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
}

}  // namespace

Result Configtool(const std::vector<std::string>& arguments, const std::string& directory,
               const std::vector<std::string>& environment) {
  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<const char*> argv{CONFIGTOOL_BINARY};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::vector<const char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (const std::string& e : environment) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, CONFIGTOOL_BINARY, &actions, nullptr, const_cast<char**>(argv.data()),
                                    const_cast<char**>(envp.data()));
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (spawned != 0) throw std::runtime_error("cannot start configtool");
  Result run;
  ReadBoth(out_pipe[0], err_pipe[0], run.out, run.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

Tree Picture(const std::string& root) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    std::ostringstream what;
    what << std::oct << (status.st_mode & 07777) << ' ';
    if (S_ISLNK(status.st_mode)) what << "link " << fs::read_symlink(entry.path()).string();
    else if (S_ISDIR(status.st_mode)) what << "directory";
    else what << game_test::ReadFile(entry.path());
    tree[relative] = what.str();
  }
  return tree;
}

Game::Game(const std::vector<game_test::Player>& players, bool with_player_file) {
  fs::create_directory(root_ + "/DATA");
  fs::create_directory(root_ + "/MAIL");
  if (with_player_file) Write("player.dat", game_test::Bytes(players));
}

void Game::Write(const std::string& relative, const std::string& bytes, unsigned mode) const {
  const std::string path = *this / relative;
  ::chmod(path.c_str(), 0644);
  game_test::WriteFile(path, bytes);
  ::chmod(path.c_str(), mode);
}

std::string Game::Read(const std::string& relative) const { return game_test::ReadFile(*this / relative); }

bool Game::Exists(const std::string& relative) const {
  struct stat status {};
  return ::lstat((*this / relative).c_str(), &status) == 0;
}

void Game::WriteMail(std::int16_t number) const {
  Write("MAIL/m" + std::to_string(number) + ".dat", "mail for " + std::to_string(number) + "\r\n");
}

void Game::WriteNode(int node, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Write("node" + std::to_string(node) + ".cfg", text);
}

Result Game::Configtool(std::vector<std::string> arguments, const std::vector<std::string>& environment) const {
  arguments.insert(arguments.begin(), {"-C", root_});
  return cli_test::Configtool(arguments, "/", environment);
}

std::string RecordWithNames(const game_test::Player& player, const std::string& name_a, const std::string& name_b) {
  app::PlayerRecordBytes bytes = game_test::RecordBytes(player);
  for (int i = 0; i < 30; ++i) bytes[i] = static_cast<std::uint8_t>(i < static_cast<int>(name_a.size()) ? name_a[i] : ' ');
  for (int i = 0; i < 20; ++i)
    bytes[30 + i] = static_cast<std::uint8_t>(i < static_cast<int>(name_b.size()) ? name_b[i] : ' ');
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace cli_test
