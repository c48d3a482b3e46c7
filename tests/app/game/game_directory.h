#pragma once
// A game directory in a fresh temporary directory (player.dat, DATA, MAIL),
// with helpers that write and read its files directly, so the tests check the
// bytes the program leaves, not what the program thinks it wrote.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game/player_record.h"
#include "tests/support/temporary_directory.h"

namespace game_test {

namespace fs = std::filesystem;

// A player as the tables give it; every other byte of its record is derived
// from the mail number so records differ throughout.
struct Player {
  std::int16_t mail_file_no;
  std::int16_t idle_days;
  char keep_slots_flag = 'N';
};

// The stored bytes of a player's record, built by hand from the layout.
inline app::game::PlayerRecordBytes RecordBytes(const Player& p, bool blanked = false) {
  app::game::PlayerRecordBytes b{};
  const std::string name = "Player " + std::to_string(p.mail_file_no);
  for (int i = 0; i < 30; ++i) b[i] = static_cast<std::uint8_t>(i < static_cast<int>(name.size()) ? name[i] : ' ');
  for (int i = 0; i < 20; ++i) b[30 + i] = static_cast<std::uint8_t>("Nick"[i % 4]);
  if (blanked) {
    const std::string deleted = "DELETED";
    for (int i = 0; i < 30; ++i) b[i] = static_cast<std::uint8_t>(i < 7 ? deleted[i] : ' ');
    for (int i = 0; i < 20; ++i) b[30 + i] = static_cast<std::uint8_t>(i < 7 ? deleted[i] : ' ');
  }
  b[50] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(p.mail_file_no) & 0xFF);
  b[51] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(p.mail_file_no) >> 8);
  for (int i = 52; i < 120; ++i) b[i] = static_cast<std::uint8_t>(i * 3 + p.mail_file_no);
  b[120] = static_cast<std::uint8_t>(p.keep_slots_flag);
  b[121] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(p.idle_days) & 0xFF);
  b[122] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(p.idle_days) >> 8);
  return b;
}

inline std::string Bytes(const std::vector<Player>& players) {
  std::string bytes;
  for (const Player& p : players) {
    const auto r = RecordBytes(p);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entry `from` given the spelling `to`, which differs only in case: by
// way of a third name, since a rename to a name the system takes for the same
// one may leave the spelling as it was (wine's does).
inline void Respell(const fs::path& from, const fs::path& to) {
  fs::path between = from;
  between += ".respelled";
  fs::rename(from, between);
  fs::rename(between, to);
}

// Names of the directory's entries.
inline std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Every entry under `root` (hidden ones too), by its path relative to root:
// a file's bytes, "<directory>" for a directory. Two equal snapshots mean
// that nothing in the tree was created, deleted or changed.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).generic_string();
    entries[name] = e.is_directory() ? "<directory>" : ReadFile(e.path());
  }
  return entries;
}

// The test process works in the game directory while the test runs, as
// ConfigTool does; the directory is removed afterwards.
class GameDirectory {
 public:
  GameDirectory() {
    root_ = directory_.Path();
    fs::create_directory(root_ / "DATA");
    fs::create_directory(root_ / "MAIL");
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  ~GameDirectory() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  const fs::path& Root() const { return root_; }
  fs::path operator/(const std::string& name) const { return root_ / name; }

  void WritePlayers(const std::vector<Player>& players, const std::string& name = "player.dat") const {
    WriteFile(root_ / name, Bytes(players));
  }
  void WriteMail(std::int16_t mail_file_no, const std::string& name = {}) const {
    WriteFile(root_ / "MAIL" / (name.empty() ? "m" + std::to_string(mail_file_no) + ".dat" : name),
              "mail for " + std::to_string(mail_file_no) + "\r\n");
  }
  std::set<std::string> Mail() const { return Entries(root_ / "MAIL"); }

 private:
  test_support::TemporaryDirectory directory_{"game"};
  fs::path root_;
  fs::path previous_;
};

}  // namespace game_test
