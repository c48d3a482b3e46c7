#include "app/game/player_file_reader.h"

namespace app::game {

namespace {
// Records per read: about 250 KiB, as much as a record file's read window
// (RecordBuffers::kWindowSize), so that the pass makes no more reads than
// when it read player.dat a record at a time through that window.
constexpr std::size_t kRecordsPerRead = 2048;
}  // namespace

PlayerFileReader::PlayerFileReader(platform::FileServices& files) : files_(files) {
  if (!files.Exists("player.dat")) return;
  const int number = files.FreeFile();
  files.Open("player.dat", number, platform::FileMode::kInput, platform::Sharing::kOrdinary);
  number_ = number;
  owns_file_ = true;
  bytes_ = files.Length(number);
  buffer_.resize(kRecordsPerRead * kPlayerRecordLength);
}

PlayerFileReader::PlayerFileReader(platform::FileServices& files, int number)
    : files_(files), number_(number), bytes_(files.Length(number)) {
  buffer_.resize(kRecordsPerRead * kPlayerRecordLength);
}

PlayerFileReader::~PlayerFileReader() {
  if (!owns_file_) return;
  try {
    files_.Close(number_);
  } catch (...) {
    // An input file has nothing to lose on close.
  }
}

std::size_t PlayerFileReader::ReadFrom(std::int64_t first) {
  const std::int64_t offset = (first - 1) * kPlayerRecordLength;
  const std::size_t got = files_.ReadBytes(number_, offset, buffer_);
  return got / kPlayerRecordLength;
}

bool PlayerFileReader::AnyRecordKeepsSlots() {
  return !ForEach([](std::int64_t, Record record) { return record[PlayerRecord::kKeepSlotsFlagOffset] != 'Y'; });
}

}  // namespace app::game
