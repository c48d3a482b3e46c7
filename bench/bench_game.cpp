/*
 * Builds and resets the game directories that the benchmarks run on. The constructor writes
 * original.dat once and later runs reuse it; restoring copies it over player.dat, so each timed
 * pass can start from the same players. Mail files are recreated from original.dat too, because a
 * pass may have dropped players from player.dat. Failures to open or write the player files throw.
 */
#include "bench/bench_game.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

fs::path BenchRoot() {
  const char* dir = std::getenv("MAINTENANCE_BENCH_DIR");
  return fs::path(dir ? dir : ".") / "maintenance-bench";
}

void CopyWithSync(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) throw std::runtime_error("cannot open for the copy");
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) throw std::runtime_error("read");
    if (got == 0) break;
    // A write may take fewer bytes than asked: if 40,000 of 65,536 go out, the next one starts at
    // offset 40,000 with 25,536 left.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0) throw std::runtime_error("write");
      done += put;
    }
  }
  // Puts the cost of reaching the disk inside the caller's timing, and leaves no unwritten data of
  // this copy to slow a pass that follows.
  if (::fsync(out) != 0) throw std::runtime_error("fsync");
  ::close(in);
  ::close(out);
}

BenchGame::BenchGame(const std::string& name, long records, const Fill& fill)
    : dir_(BenchRoot() / name), records_(records) {
  fs::create_directories(dir_ / "DATA");
  fs::create_directories(dir_ / "MAIL");
  const fs::path original = dir_ / "original.dat";
  // Reuse is decided by size alone, 4,030,218 bytes for 32,766 records. After changing a fill, use
  // another name or delete original.dat, or the old players stay.
  if (fs::exists(original) && fs::file_size(original) == static_cast<std::uintmax_t>(records) * 123) return;
  std::FILE* f = std::fopen(original.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + original.string());
  for (long i = 0; i < records; ++i) {
    app::game::PlayerRecord r;
    app::game::SetTextField(r.name_a, "Player " + std::to_string(i));
    app::game::SetTextField(r.name_b, "P" + std::to_string(i));
    r.keep_slots_flag = 'N';
    // Runs after the defaults, so a fill can override the names and the flag.
    fill(i, r);
    const auto bytes = r.Encode();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
  }
  std::fclose(f);
}

BenchGame::BenchGame(long records)
    : BenchGame(std::to_string(records), records, [](long i, app::game::PlayerRecord& r) {
        // Keeps the number within 16 bits; player 30,000 shares number 0 with player 0.
        r.mail_file_no = static_cast<std::int16_t>(i % 30000);
        r.idle_days = static_cast<std::int16_t>(i % 3);
      }) {}

void BenchGame::Restore() const { CopyWithSync(dir_ / "original.dat", dir_ / "player.dat"); }

void BenchGame::RestoreMail() const {
  std::FILE* f = std::fopen((dir_ / "original.dat").c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read the original player file");
  constexpr std::string_view kLetter = "A short letter from another player.\r\n";
  app::game::PlayerRecordBytes bytes{};
  while (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
    const fs::path mail = dir_ / "MAIL" / app::game::PlayerRecord::Decode(bytes).MailFileName();
    // O_EXCL leaves an existing letter untouched, so only the mail a pass deleted is written
    // again.
    const int fd = ::open(mail.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) continue;  // there already
    if (::write(fd, kLetter.data(), kLetter.size()) != static_cast<ssize_t>(kLetter.size()))
      throw std::runtime_error("cannot write " + mail.string());
    ::close(fd);
  }
  std::fclose(f);
}

}  // namespace bench
