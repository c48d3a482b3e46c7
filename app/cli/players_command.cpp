// configtool players: every record of player.dat and what the next menu
// pass and the next /M pass would do to it, then the totals. Reads only.
// On a terminal narrower than the full table the table is fitted to it; a
// pipe or a file, which scripts read, always gets the full table.
#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/cli/command.h"
#include "app/cli/command_failure.h"
#include "app/cli/command_options.h"
#include "app/cli/fitted_player_lines.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/player_json.h"
#include "app/cli/player_lines.h"
#include "app/cli/report_buffer.h"
#include "app/game/exit_status.h"
#include "app/game/maintenance_pass.h"
#include "app/game/pass_outcome.h"
#include "app/game/player_file_reader.h"

namespace app::cli {
namespace {

// The report goes out in pieces of this size: large enough for few writes,
// small enough to stay in the processor's cache beside the records read.
constexpr std::size_t kReportBlock = 128 * 1024;

// Indexed by the outcome: counted without a branch on it.
struct OutcomeCounts {
  std::int64_t counts[3] = {};
  void Count(game::PassOutcome outcome) { ++counts[static_cast<int>(outcome)]; }
  std::int64_t Of(game::PassOutcome outcome) const { return counts[static_cast<int>(outcome)]; }
  nlohmann::ordered_json Json() const {
    return {{"stays", Of(game::PassOutcome::kStays)},
            {"blanked", Of(game::PassOutcome::kBlanked)},
            {"removed", Of(game::PassOutcome::kRemoved)}};
  }
  std::string Text() const {
    return std::to_string(Of(game::PassOutcome::kStays)) + " stay, " + std::to_string(Of(game::PassOutcome::kBlanked)) +
           " blanked, " + std::to_string(Of(game::PassOutcome::kRemoved)) + " removed";
  }
};

class Players : public JsonReportCommand {
 public:
  void AddOptions(CLI::App& command) override {
    JsonReportCommand::AddOptions(command);
    command.add_flag("--wide", wide_, "the full table on a terminal too: every column, the names whole");
  }
  int Run(CommandContext& context) override;

 private:
  // The width to fit the text report to: none for the full table.
  std::optional<std::size_t> FittedWidth(const CommandContext& context) const {
    if (json_ || wide_ || !context.terminal_columns || *context.terminal_columns < 0) return std::nullopt;
    const auto columns = static_cast<std::size_t>(*context.terminal_columns);
    if (columns >= kFullPlayersWidth) return std::nullopt;
    return columns;
  }

  bool wide_ = false;
};

// The line about a partial record at the end, in two where the table is
// fitted (with three digits it is 81 columns).
std::string TrailingBytesText(std::int64_t bytes, bool fitted) {
  return "player.dat ends in " + std::to_string(bytes) + " bytes that are no whole record:" + (fitted ? "\n" : " ") +
         "the next pass drops them.\n";
}

}  // namespace

int Players::Run(CommandContext& context) {
  RequireGameDirectory(context);
  WarnOfUnsafeFileSystem(context);
  Concerning("player.dat", [&] {
    game::PlayerFileReader reader(context.files);
    // Whether removed players are blanked or dropped is known before the
    // first line; the read lock keeps the game's nodes from changing a record
    // between this scan and the report, which follows its answer throughout.
    const bool keep_slots = reader.AnyRecordKeepsSlots();
    OutcomeCounts menu_counts, unattended_counts;
    ReportBuffer text(kReportBlock, std::max(kLongestPlayerLine, kLongestPlayerJson));
    PlayerLines lines(context.encoding);
    const std::optional<std::size_t> fitted_width = FittedWidth(context);
    std::optional<FittedPlayerLines> fitted;
    if (fitted_width) fitted.emplace(*fitted_width, context.encoding);
    if (json_) {
      text.Append("{\"file\":\"player.dat\",\"exists\":" + std::string(reader.Exists() ? "true" : "false") +
                  ",\"records\":[");
    } else {
      text.Append(fitted ? std::string_view(fitted->Header()) : kPlayersHeader);
    }
    reader.ForEach([&](std::int64_t number, game::PlayerFileReader::Record bytes) {
      const std::int16_t aged = game::AgedIdleDays(game::PlayerRecordView(bytes).IdleDays());
      const game::PassOutcome menu = game::OutcomeOf(aged, game::kInteractivePass.idle_limit, keep_slots);
      const game::PassOutcome unattended = game::OutcomeOf(aged, game::kUnattendedPass.idle_limit, keep_slots);
      menu_counts.Count(menu);
      unattended_counts.Count(unattended);
      if (json_) {
        char* at = text.End();
        if (number > 1) *at++ = ',';
        text.SetEnd(PutPlayerJson(at, number, bytes, menu, unattended));
      } else if (fitted) {
        text.SetEnd(fitted->PutPlayerLine(text.End(), number, bytes, menu, unattended));
      } else {
        text.SetEnd(lines.PutPlayerLine(text.End(), number, bytes, menu, unattended));
      }
      if (text.Full()) {
        context.out.Write(text.Text());
        text.Clear();
      }
      return true;
    });
    if (json_) {
      const nlohmann::ordered_json totals = {{"records", reader.Records()},
                                             {"trailing_bytes", reader.TrailingBytes()},
                                             {"keep_slots", keep_slots},
                                             {"menu_pass", menu_counts.Json()},
                                             {"unattended_pass", unattended_counts.Json()}};
      text.Append("],\"totals\":" + JsonText(totals) + "}\n");
      context.out.Write(text.Text());
      return;
    }
    std::string end = "\n";
    if (!reader.Exists()) end += "There is no player.dat: no records.\n";
    end += "Records: " + std::to_string(reader.Records()) + "\n";
    if (reader.TrailingBytes() != 0) end += TrailingBytesText(reader.TrailingBytes(), fitted.has_value());
    if (keep_slots) end += "A record keeps slots: removed players are blanked to DELETED, not dropped.\n";
    end += "Next menu pass (" + std::to_string(game::kInteractivePass.idle_limit) + " days): " + menu_counts.Text() + "\n";
    end += "Next /M pass (" + std::to_string(game::kUnattendedPass.idle_limit) + " days): " + unattended_counts.Text() + "\n";
    text.Append(end);
    context.out.Write(text.Text());
  });
  return game::kExitSuccess;
}

extern const CommandEntry kPlayersCommand{
    "players", "players", "every record of player.dat and what the next passes do to it",
    "Every record of player.dat, and what the next menu pass (7 days) and the next /M pass (14 days) would do to it; "
    "then the totals. Reads only. On a terminal narrower than the full table (106 columns) the mail file and keep "
    "columns are left out and long names cut to fit; a pipe, a file and --wide get the full table.",
    true, MakeCommand<Players>};

}  // namespace app::cli
