// configtool maintain: the daily pass with the rules of /M (or the menu's),
// one line per removed or blanked player, then the totals; --dry-run
// foresees it, --wait lets a game node finish with a file first. A second
// pass on a day the log already records one is skipped (--again runs it).
#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "app/cli/command_failure.h"
#include "app/cli/command.h"
#include "app/cli/command_options.h"
#include "app/game/exit_status.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/player_json.h"
#include "app/cli/player_lines.h"
#include "app/cli/report_buffer.h"
#include "app/game/maintenance_pass.h"
#include "platform/host/ending_signals.h"

namespace app::cli {
namespace {

using std::chrono::milliseconds;

struct MaintainOptions {
  bool menu_rules = false;  // 7 days, the removed players' mail and DATA/dh.dat deleted
  bool dry_run = false;
  int wait_seconds = 0;     // for a file a game node holds
  bool json = false;
  bool again = false;  // even where the log records a pass today
  bool quiet = false;  // nothing on standard output: a failure's message alone
};

// Where the report of a quiet run goes.
class NoOutput : public platform::TextOutput {
 public:
  void Write(std::string_view) override {}
};

constexpr milliseconds kRetryInterval{250};
// The lines of one attempt are held back up to this much, so that an attempt
// a game node stopped can be tried again without its lines twice.
constexpr std::size_t kHeldBack = 1024 * 1024;

// The report's lines of the attempt under way.
class AttemptReport : public game::PassObserver {
 public:
  AttemptReport(const MaintainOptions& options, CommandContext& context, platform::TextOutput& out)
      : options_(options), out_(out), lines_(context.encoding), held_(kHeldBack, std::max(kLongestPlayerLine, kLongestPlayerJson)) {}

  void Removed(std::int64_t number, std::span<const std::uint8_t, game::kPlayerRecordLength> bytes,
               game::PassOutcome outcome) override {
    if (options_.json) {
      char* at = held_.End();
      if (players_++ > 0) *at++ = ',';
      held_.SetEnd(PutRemovedPlayerJson(at, number, bytes, outcome));
    } else {
      held_.SetEnd(lines_.PutRemovedPlayerLine(held_.End(), number, bytes, outcome));
    }
    if (held_.Full()) Send();
  }

  // Whether the lines already sent would be repeated by another attempt.
  bool Sent() const { return sent_; }
  void Send() {
    out_.Write(held_.Text());
    held_.Clear();
    sent_ = true;
  }
  void Forget() {
    held_.Clear();
    players_ = 0;
  }

 private:
  const MaintainOptions& options_;
  platform::TextOutput& out_;
  PlayerLines lines_;
  ReportBuffer held_;
  std::int64_t players_ = 0;
  bool sent_ = false;
};

std::string Heading(const MaintainOptions& options, const game::MaintenancePass& pass) {
  std::string text = "Daily maintenance with the rules of ";
  text += options.menu_rules ? "the menu" : "/M";
  text += " (" + std::to_string(pass.idle_limit) + " days, ";
  text += pass.deletes_mail ? "the removed players' mail and DATA/dh.dat deleted)" : "mail kept)";
  if (options.dry_run) text += ", a dry run: nothing is changed";
  return text + "\n";
}

nlohmann::ordered_json TotalsJson(const game::PassTotals& totals) {
  return {{"records_before", totals.records_before}, {"records_after", totals.records_after},
          {"blanked", totals.blanked},               {"removed", totals.removed},
          {"mail_deleted", totals.mail_deleted},     {"dh_deleted", totals.dh_deleted},
          {"dropped_bytes", totals.dropped_bytes},   {"keep_slots", totals.keep_slots}};
}

std::string TotalsText(const game::PassTotals& totals, bool dry_run) {
  const std::string will = dry_run ? "would be " : "";
  std::string text = "\nRecords before: " + std::to_string(totals.records_before) +
                     ", after: " + std::to_string(totals.records_after) + "\n";
  text += "Blanked: " + std::to_string(totals.blanked) + ", removed: " + std::to_string(totals.removed) + "\n";
  text += "Mail files " + will + "deleted: " + std::to_string(totals.mail_deleted) + "\n";
  if (totals.dh_deleted) text += "DATA/dh.dat " + will + "deleted\n";
  if (totals.dropped_bytes != 0)
    text += "Trailing bytes of no whole record " + will + "dropped: " + std::to_string(totals.dropped_bytes) + "\n";
  return text;
}

// The pass the log records today, where this run is one the guard stops.
std::optional<game::RunEntry> PassAlreadyDone(const MaintainOptions& options, CommandContext& context) {
  if (options.dry_run || options.again || context.log == nullptr) return std::nullopt;
  return context.log->PassToday();
}

std::string SkipMessage(const game::RunEntry& pass) {
  return "the daily maintenance already ran today (" + pass.time + ", " + pass.action + ")";
}

// Ends the report of a run the guard stopped and marks it for the log.
int Skip(const MaintainOptions& options, const game::RunEntry& pass, CommandContext& context,
         platform::TextOutput& out) {
  if (options.json) {
    out.Write("],\"skipped\":" + JsonText({{"time", pass.time}, {"action", pass.action}}) + "}\n");
  } else {
    out.Write("Skipped: " + SkipMessage(pass) + "; maintain --again runs it anyway\n");
  }
  context.logged->outcome = game::kOutcomeSkipped;
  context.logged->message = SkipMessage(pass);
  return game::kExitSuccess;
}

int RunMaintain(const MaintainOptions& options, CommandContext& context) {
  const game::MaintenancePass pass = options.menu_rules ? game::kInteractivePass : game::kUnattendedPass;
  RequireGameDirectory(context);
  if (options.dry_run) WarnOfUnsafeFileSystem(context);
  if (!options.dry_run) context.logged = game::RunEntry{.action = options.menu_rules ? "maintain --menu-rules" : "maintain"};
  NoOutput nowhere;
  platform::TextOutput& out = options.quiet ? nowhere : context.out;
  std::optional<game::RunEntry> done_today = PassAlreadyDone(options, context);
  if (options.json) {
    out.Write("{\"rules\":\"" + std::string(options.menu_rules ? "menu" : "unattended") +
              "\",\"idle_limit\":" + std::to_string(pass.idle_limit) +
              ",\"deletes_mail\":" + (pass.deletes_mail ? "true" : "false") +
              ",\"dry_run\":" + (options.dry_run ? "true" : "false") + ",\"players\":[");
  } else if (!done_today) {
    out.Write(Heading(options, pass) + "\n" + std::string(kRemovedPlayersHeader));
  }
  if (done_today) return Skip(options, *done_today, context, out);
  AttemptReport report(options, context, out);
  const milliseconds patience = std::chrono::seconds(options.wait_seconds);
  for (milliseconds waited{0};; waited += kRetryInterval) {
    try {
      const game::PassTotals totals = options.dry_run ? game::ForeseeMaintenancePass(context.files, pass, &report)
                                                     : game::RunMaintenancePass(context.files, pass, &report);
      report.Send();
      out.Write(options.json ? "],\"totals\":" + JsonText(TotalsJson(totals)) + "}\n"
                             : TotalsText(totals, options.dry_run));
      if (context.logged) context.logged->totals = totals;
      return game::kExitSuccess;
    } catch (const platform::FatalError& error) {
      CommandFailure failure = FailureConcerning(context.files.LastName(), error);
      context.files.CloseAll();
      if (failure.Status() == game::kExitInUse && waited < patience && !report.Sent()) {
        report.Forget();  // nothing was changed: the lines come again
        platform::ReleaseEndingSignals();  // held by a rename the node refused
        context.clock.Sleep(kRetryInterval);
        // Another run may have done the pass while this one waited.
        done_today = PassAlreadyDone(options, context);
        if (done_today) return Skip(options, *done_today, context, out);
        continue;
      }
      if (options.json || options.dry_run || !failure.AlreadyDone().empty()) {
        report.Send();
      } else {
        // Stopped before its commit: the text never states a removal that
        // did not happen (the document's error says so for its lines).
        report.Forget();
        out.Write(report.Sent() ? "\nThe pass stopped before any change: the players above stay as they were.\n"
                                : "\nThe pass stopped before any change: no player was removed or blanked.\n");
      }
      // The document stays whole: what stopped the run closes it.
      if (options.json) {
        out.Write("],\"error\":" +
                  JsonText({{"file", failure.File()}, {"message", failure.what()},
                            {"already_done", failure.AlreadyDone()}, {"status", failure.Status()}}) +
                  "}\n");
      }
      throw failure;
    }
  }
}

class Maintain : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_flag("--menu-rules", options_.menu_rules,
                     "the menu's rules: 7 days, the removed players' mail and DATA/dh.dat deleted");
    command.add_flag("--dry-run", options_.dry_run, "the same report, nothing changed");
    command
        .add_option("--wait", options_.wait_seconds,
                    "when a game node holds a file, wait up to SECONDS for it instead of failing")
        ->type_name("SECONDS")
        ->check(CLI::Range(0, 86400));
    command.add_flag("--again", options_.again, "run even where the log records a pass today");
    CLI::Option* quiet = command.add_flag("--quiet", options_.quiet, "print nothing but a failure");
    AddJsonOption(command, options_.json);
    quiet->excludes("--json");
  }
  int Run(CommandContext& context) override { return RunMaintain(options_, context); }
  std::chrono::seconds LongestWait() const override { return std::chrono::seconds(options_.wait_seconds); }

 private:
  MaintainOptions options_;
};

}  // namespace

extern const CommandEntry kMaintainCommand{
    "maintain", "maintain", "the daily maintenance with the rules of /M, as a report",
    "The daily maintenance with the rules of /M (14 days, mail kept): one line per removed or blanked player, then "
    "the totals. A second pass on a day cfgtool.log already records one is skipped (--again runs it).",
    true, MakeCommand<Maintain>};

}  // namespace app::cli
