#pragma once
// The real binary run as a script runs it (no terminal, both streams
// captured), and a game directory for it in a fresh temporary folder, with a
// picture of every file in it so that a test can tell that no byte changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/app/game/game_directory.h"
#include "tests/support/temporary_directory.h"

namespace cli_test {

struct Result {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// configtool with `arguments`, started in `directory`, standard input empty,
// `environment` added to the test's (NAME=value).
Result Configtool(const std::vector<std::string>& arguments, const std::string& directory = "/",
               const std::vector<std::string>& environment = {});

// The same with other words before the binary's path, which run it (a
// shell that sets a limit first, a tracer): `before`, CONFIGTOOL_BINARY,
// then `arguments`. POSIX only.
Result ConfigtoolUnder(const std::vector<std::string>& before, const std::vector<std::string>& arguments,
                       const std::string& directory = "/", const std::vector<std::string>& environment = {});

// Every entry below a folder, by relative path: a file's bytes and mode, a
// directory's mode, a link's target, a FIFO or device only as one; the game's log only where asked for
// (every run that changes or checks the game adds a line to it, the runs
// that fail or change nothing included: log_test holds what it says).
using Tree = std::map<std::string, std::string>;
Tree Picture(const std::string& root, bool with_log = false);

// An empty folder, removed with what is in it.
class Folder {
 public:
  const std::string& Path() const { return directory_.Path(); }

 private:
  test_support::TemporaryDirectory directory_{"cli-folder"};
};

class Game {
 public:
  // DATA and MAIL, and player.dat holding `players` (none: no player.dat).
  explicit Game(const std::vector<game_test::Player>& players = {}, bool with_player_file = true);

  const std::string& Path() const { return root_; }
  std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }
  void Write(const std::string& relative, const std::string& bytes, unsigned mode = 0644) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void WriteMail(std::int16_t number) const;
  // node<N>.cfg with the four lines as given, CR LF each.
  void WriteNode(int node, const std::vector<std::string>& lines) const;
  Tree Picture() const { return cli_test::Picture(root_); }

  // configtool -C <game> arguments...
  Result Configtool(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) const;
  // configtool -C <game> arguments..., run by `before` (ConfigtoolUnder: POSIX only).
  Result ConfigtoolUnder(const std::vector<std::string>& before, std::vector<std::string> arguments,
                         const std::vector<std::string>& environment = {}) const;

 private:
  test_support::TemporaryDirectory directory_{"cli-game"};
  const std::string& root_ = directory_.Path();
};

// A player.dat record's bytes with the names given (space-padded).
std::string RecordWithNames(const game_test::Player& player, const std::string& name_a, const std::string& name_b);

// A path of the test's own (its names as on disk) as configtool shows it:
// on Windows with its own separator, '\'.
std::string AsShown(std::string path);

// The text's lines.
std::vector<std::string> Lines(const std::string& text);

}  // namespace cli_test
