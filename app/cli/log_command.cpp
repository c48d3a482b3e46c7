// configtool log [--since DATE] [--json]: what cfgtool.log records of the
// runs that changed or checked the game, cfgtool.old's lines first.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "app/cli/command_failure.h"
#include "app/cli/command_options.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/shown_text.h"
#include "app/game/exit_status.h"
#include "app/game/run_log.h"

namespace app::cli {
namespace {

// The shape and the digits are checked first, so std::stoi cannot throw here. The day is not
// matched to the month: 2023-02-31 passes, and since the date is only compared as text, it falls
// after 2023-02-28 and before 2023-03-01.
bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A run without totals gives null, so "counts" is present in every entry.
nlohmann::ordered_json CountsJson(const std::optional<game::PassTotals>& totals) {
  if (!totals) return nullptr;
  return {{"records_before", totals->records_before}, {"records_after", totals->records_after},
          {"blanked", totals->blanked},               {"removed", totals->removed},
          {"mail_deleted", totals->mail_deleted}};
}

std::string CountsText(const game::PassTotals& totals) {
  return "records " + std::to_string(totals.records_before) + " -> " + std::to_string(totals.records_after) +
         ", blanked " + std::to_string(totals.blanked) + ", removed " + std::to_string(totals.removed) +
         ", mail deleted " + std::to_string(totals.mail_deleted);
}

// With totals, a line ends like "(records 12 -> 10, blanked 1, removed 2, mail deleted 3), exit
// 0"; without them the parentheses are left out, and an empty message adds no colon.
std::string EntryLine(const game::RunEntry& entry) {
  std::string line = entry.time + "  " + ShownFileName(entry.action) + ": " + entry.outcome;
  if (entry.totals) line += " (" + CountsText(*entry.totals) + ")";
  line += ", exit " + std::to_string(entry.status);
  if (!entry.message.empty()) line += ": " + ShownFileName(entry.message);
  return line + "\n";
}

class Log : public Command {
 public:
  // The parser keeps references to since_ and json_ and fills them while parsing, so this object
  // must stay in place until then; Run reads them afterwards.
  void AddOptions(CLI::App& command) override {
    command.add_option("--since", since_, "only the runs on that local day (YYYY-MM-DD) or later")->type_name("DATE");
    AddJsonOption(command, json_);
  }

  int Run(CommandContext& context) override {
    // Checked before the game directory is touched, so a bad date is a usage error in whatever
    // folder the command runs.
    if (since_ && !IsDate(*since_)) throw UsageError("--since: \"" + *since_ + "\" is no date of the form YYYY-MM-DD");
    RequireGameDirectory(context);
    std::optional<game::RunLog> own;
    // Made only where the context brings no log; `own` is declared outside the condition because
    // `log` refers to it until the end of Run.
    if (context.log == nullptr) own.emplace(context.files.Host(), context.files.CurrentDirectory(), context.clock);
    game::RunLog& log = context.log != nullptr ? *context.log : *own;
    // All entries are read before anything is written, so a failure here leaves standard output
    // empty.
    const std::vector<game::RunEntry> entries = Concerning(game::kRunLogName, [&] { return log.Entries(); });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::string text;
    // With --since 2024-03-05, an entry of 2024-03-05 compares equal and is kept, while one of
    // 2024-03-04 compares less and is skipped.
    for (const game::RunEntry& entry : entries) {
      // The local date leads the time, so the texts compare as the days do.
      if (since_ && entry.time.compare(0, 10, *since_) < 0) continue;
      if (json_) {
        list.push_back({{"time", entry.time},
                        {"action", entry.action},
                        {"outcome", entry.outcome},
                        {"counts", CountsJson(entry.totals)},
                        {"status", entry.status},
                        {"message", entry.message}});
      } else {
        text += EntryLine(entry);
      }
    }
    // One write for the whole report. Where no entry matches, JSON still gives a document with an
    // empty "entries" array, and the text form is empty.
    context.out.Write(json_ ? JsonText({{"entries", list}}) + "\n" : text);
    return game::kExitSuccess;
  }

 private:
  std::optional<std::string> since_;
  bool json_ = false;
};

}  // namespace

// A const at namespace scope is local to its file unless declared extern, and commands.cpp refers
// to this entry by name.
extern const CommandEntry kLogCommand{
    "log", "log", "the runs cfgtool.log records",
    "The runs that changed or checked the game, as cfgtool.log (and cfgtool.old before it) records them: local "
    "time, action, outcome, a pass's counts, exit status and message.",
    true, MakeCommand<Log>};

}  // namespace app::cli
