#pragma once
// Game directories for the maintenance benchmarks: a player.dat of N players
// made once and kept aside as original.dat, restored before every pass, and
// optionally one mail file per player in MAIL.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/game/player_record.h"

namespace bench {

// $MAINTENANCE_BENCH_DIR/maintenance-bench, else ./maintenance-bench.
std::filesystem::path BenchRoot();

// Copies `from` to `to` with a 64 KiB buffer and fsyncs it: what any careful
// rewrite of the file costs at least.
void CopyWithSync(const std::filesystem::path& from, const std::filesystem::path& to);

class BenchGame {
 public:
  // Player i (from 0) as `fill` sets it up; the names and the flag "N" are set before.
  using Fill = std::function<void(long i, app::game::PlayerRecord& record)>;
  BenchGame(const std::string& name, long records, const Fill& fill);
  // Players that no pass removes: idle for 0 to 2 days.
  explicit BenchGame(long records);

  // player.dat as it was made.
  void Restore() const;
  // MAIL/m<number>.dat of every player, each a short letter, made where missing.
  void RestoreMail() const;
  const std::filesystem::path& Dir() const { return dir_; }
  long Records() const { return records_; }

 private:
  std::filesystem::path dir_;
  long records_;
};

}  // namespace bench
