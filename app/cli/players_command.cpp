// configtool players: every record of player.dat and what the next menu
// pass and the next /M pass would do to it, then the totals. Reads only.
#include "app/cli/command_failure.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/player_lines.h"
#include "app/player_file_reader.h"
#include "app/cli/shown_text.h"
#include "app/daily_maintenance.h"
#include "app/node_setup.h"
#include "app/pass_outcome.h"

namespace app::cli {
namespace {

struct OutcomeCounts {
  std::int64_t stays = 0, blanked = 0, removed = 0;
  void Count(PassOutcome outcome) {
    (outcome == PassOutcome::kStays ? stays : outcome == PassOutcome::kBlanked ? blanked : removed) += 1;
  }
  nlohmann::ordered_json Json() const { return {{"stays", stays}, {"blanked", blanked}, {"removed", removed}}; }
  std::string Text() const {
    return std::to_string(stays) + " stay, " + std::to_string(blanked) + " blanked, " + std::to_string(removed) +
           " removed";
  }
};

}  // namespace

int RunPlayers(const CommandLine& line, CommandContext& context) {
  RequireGameDirectory(context);
  Concerning("player.dat", [&] {
    PlayerFileReader reader(context.files);
    // Whether removed players are blanked or dropped is known before the first line.
    const bool keep_slots = reader.AnyRecordKeepsSlots();
    OutcomeCounts menu_counts, unattended_counts;
    std::string text;
    if (line.json) {
      context.out.Write("{\"file\":\"player.dat\",\"exists\":" + std::string(reader.Exists() ? "true" : "false") +
                        ",\"records\":[");
    } else {
      text.append(kPlayersHeader);
    }
    reader.ForEach([&](std::int64_t number, PlayerFileReader::Record bytes) {
      const PlayerRecord record = PlayerRecord::Decode(bytes);
      const std::int16_t aged = AgedIdleDays(record.idle_days);
      const PassOutcome menu = OutcomeOf(aged, kInteractivePass.idle_limit, keep_slots);
      const PassOutcome unattended = OutcomeOf(aged, kUnattendedPass.idle_limit, keep_slots);
      menu_counts.Count(menu);
      unattended_counts.Count(unattended);
      if (line.json) {
        if (number > 1) text += ',';
        text += JsonText(PlayerJson(number, record, menu, unattended));
      } else {
        AppendPlayerLine(text, number, record, menu, unattended, context.encoding);
      }
      if (text.size() >= 64 * 1024) {
        context.out.Write(text);
        text.clear();
      }
      return true;
    });
    if (line.json) {
      const nlohmann::ordered_json totals = {{"records", reader.Records()},
                                             {"trailing_bytes", reader.TrailingBytes()},
                                             {"keep_slots", keep_slots},
                                             {"menu_pass", menu_counts.Json()},
                                             {"unattended_pass", unattended_counts.Json()}};
      text += "],\"totals\":" + JsonText(totals) + "}\n";
      context.out.Write(text);
      return;
    }
    text += "\n";
    if (!reader.Exists()) text += "There is no player.dat: no records.\n";
    text += "Records: " + std::to_string(reader.Records()) + "\n";
    if (reader.TrailingBytes() != 0)
      text += "player.dat ends in " + std::to_string(reader.TrailingBytes()) +
              " bytes that are no whole record: the next pass drops them.\n";
    if (keep_slots) text += "A record keeps slots: removed players are blanked to DELETED, not dropped.\n";
    text += "Next menu pass (" + std::to_string(kInteractivePass.idle_limit) + " days): " + menu_counts.Text() + "\n";
    text += "Next /M pass (" + std::to_string(kUnattendedPass.idle_limit) + " days): " + unattended_counts.Text() + "\n";
    context.out.Write(text);
  });
  return kExitSuccess;
}

}  // namespace app::cli
