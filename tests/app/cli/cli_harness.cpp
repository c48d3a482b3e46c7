/*
 * Builds a game directory in a temporary folder, runs the binary against it and turns what comes
 * back into values a test can compare. A Game makes its folders when constructed, and its later
 * writes go through Write, which WriteMail and WriteNode supply with a name and contents. Picture
 * turns a directory tree into a map of strings, so comparing the maps from before and after a run
 * shows a change of name, mode or contents.
 */
#include "tests/app/cli/cli_harness.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cli_test {

namespace fs = std::filesystem;

Tree Picture(const std::string& root, bool with_log) {
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).generic_string();  // "MAIL/m1.dat" on every system
    if (!with_log && (relative == "cfgtool.log" || relative == "cfgtool.old")) continue;
    const fs::file_status status = fs::symlink_status(entry.path());
    std::ostringstream what;
    // The mode comes first, in octal and ended by a space: a file of mode 0644 holding "mail"
    // becomes "644 mail". Tests cut the text at that first space.
    what << std::oct << (static_cast<unsigned>(status.permissions()) & 07777) << ' ';
    if (fs::is_symlink(status)) what << "link " << fs::read_symlink(entry.path()).string();
    else if (fs::is_directory(status)) what << "directory";
    else if (!fs::is_regular_file(status)) what << "special";  // never opened: a FIFO would wait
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
  std::error_code missing;  // a file not there yet
  // An earlier Write may have left the file read-only, so it is made writable before the bytes go
  // in.
  fs::permissions(path, static_cast<fs::perms>(0644), missing);
  game_test::WriteFile(path, bytes);
  // The mode is set last, since one without write permission would block the write above.
  fs::permissions(path, static_cast<fs::perms>(mode));
}

std::string Game::Read(const std::string& relative) const { return game_test::ReadFile(*this / relative); }

bool Game::Exists(const std::string& relative) const {
  std::error_code ignored;
  // The link itself is looked at, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(*this / relative, ignored));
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
  app::game::PlayerRecordBytes bytes = game_test::RecordBytes(player);
  // The first name fills bytes 0 to 29 and the second bytes 30 to 49; a longer name is cut to fit.
  for (int i = 0; i < 30; ++i) bytes[i] = static_cast<std::uint8_t>(i < static_cast<int>(name_a.size()) ? name_a[i] : ' ');
  for (int i = 0; i < 20; ++i)
    bytes[30 + i] = static_cast<std::uint8_t>(i < static_cast<int>(name_b.size()) ? name_b[i] : ' ');
  return std::string(bytes.begin(), bytes.end());
}

std::string AsShown(std::string path) {
  if (fs::path::preferred_separator == '\\') {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Only the "\n" is taken off, so a "\r" before it stays, and a newline at the end adds no empty
  // line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace cli_test
