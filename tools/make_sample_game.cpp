// make_sample_game DIR: writes a small game directory to try ConfigTool on:
// player.dat with a handful of players, DATA (umn.dat, dh.dat) and MAIL with
// the players' mail files.
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <string>
#include <system_error>

#include "app/game/player_record.h"
#include "platform/core/fatal_error.h"
#include "platform/core/number_text.h"
#include "platform/files/file_services.h"

namespace {

using platform::FileMode;
using platform::FileServices;
using platform::Sharing;

struct SamplePlayer {
  const char* name_a;
  const char* name_b;
  std::int16_t mail_file_no;
  std::int16_t idle_days;
};

// Idle days chosen around both limits: from the menu (7) the players idle 6
// days and more are removed, unattended (14) only those idle 13 and more.
constexpr SamplePlayer kPlayers[] = {
    {"Aldo the Bold", "Aldo", 1, 0},        {"Brenna Quickhand", "Brenna", 2, 2},
    {"Corvin of the Marsh", "Corvin", 3, 6}, {"Dalia Stormborn", "Dalia", 4, 9},
    {"Edric the Lame", "Edric", 5, 13},     {"Fenna Lightfoot", "Fenna", 6, 40},
};

void WriteTextFile(FileServices& files, const std::string& name, const std::string& line) {
  const int number = files.FreeFile();
  files.Open(name, number, FileMode::kOutput, Sharing::kOrdinary);
  if (!line.empty()) files.WriteLine(number, line);
  files.Close(number);
}

void WritePlayers(FileServices& files) {
  const int number = files.FreeFile();
  files.Open("player.dat", number, FileMode::kRecord, Sharing::kExclusive, app::game::kPlayerRecordLength);
  files.Truncate(number);
  std::int64_t n = 1;
  for (const SamplePlayer& p : kPlayers) {
    app::game::PlayerRecord record;
    app::game::SetTextField(record.name_a, p.name_a);
    app::game::SetTextField(record.name_b, p.name_b);
    record.mail_file_no = p.mail_file_no;
    record.keep_slots_flag = 'N';
    record.idle_days = p.idle_days;
    for (std::size_t i = 0; i < record.game_data.size(); ++i)
      record.game_data[i] = static_cast<std::uint8_t>(n * 7 + static_cast<std::int64_t>(i));
    files.PutRecord(number, n++, record.Encode());
  }
  files.Close(number);
}

void WriteGame(FileServices& files) {
  WritePlayers(files);
  files.ChangeDirectory("DATA");
  const int number = files.FreeFile();
  files.Open("umn.dat", number, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(number, 1);
  files.Close(number);
  WriteTextFile(files, "dh.dat", "");
  files.ChangeDirectory("..");
  files.ChangeDirectory("MAIL");
  for (const SamplePlayer& p : kPlayers) {
    const std::string number_text = platform::IntegerToTrimmedText(p.mail_file_no);
    WriteTextFile(files, "m" + number_text + ".dat", std::string("Welcome to the game, ") + p.name_b + "!");
  }
  files.ChangeDirectory("..");
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: make_sample_game DIR\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // An option it does not know is no folder to write a game into (./-x is).
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir / "DATA", error);
  if (!error) std::filesystem::create_directories(dir / "MAIL", error);
  if (!error) std::filesystem::current_path(dir, error);
  if (error) {
    std::fprintf(stderr, "make_sample_game: %s: %s\n", argv[1], error.message().c_str());
    return 1;
  }
  try {
    FileServices files;  // in DIR, the game directory
    WriteGame(files);
  } catch (const platform::FatalError& failure) {
    std::fprintf(stderr, "make_sample_game: %s\n", failure.Message().c_str());
    return 1;
  }
  std::printf("sample game written to %s\n", argv[1]);
  return 0;
}
