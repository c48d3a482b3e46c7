// configtool restore FOLDER [--dry-run] [--json]: the game put back as a
// backup folder holds it, after every file there is checked against the
// folder's SHA256SUMS.
#include <map>
#include <string>
#include <vector>

#include "app/cli/command.h"
#include "app/cli/command_failure.h"
#include "app/cli/command_options.h"
#include "app/cli/game_directory.h"
#include "app/cli/host_path.h"
#include "app/cli/json_text.h"
#include "app/cli/shown_text.h"
#include "app/game/exit_status.h"
#include "app/game/restore_files.h"
#include "platform/files/dos_path.h"
#include "platform/files/game_file_system.h"
#include "platform/host/path_syntax.h"

namespace app::cli {
namespace {

using game::RestoreChange;
using game::RestoreStep;

// ReportText prints its totals in this order. kUnchanged must stay last, since that entry ends the
// line where the others are followed by a comma; a kind left out here would be counted by Totals
// yet never printed in the text report.
constexpr RestoreChange kChanges[] = {RestoreChange::kReplaced, RestoreChange::kNew, RestoreChange::kRemoved,
                                      RestoreChange::kUnchanged};

// The backup's files, checked; a failure names the folder and the file in it.
std::vector<game::BackupFile> ReadBackupFolder(CommandContext& context, const std::string& folder) {
  // A second set of file services over the same host, opened on the backup folder, so names from
  // its list are looked up there and context.files keeps its place in the game's directory.
  // LastName below is then the backup's file.
  platform::FileServices files(context.files.Host(), folder);
  try {
    return game::ReadBackup(files);
  } catch (const platform::FatalError& error) {
    const std::string file = platform::JoinHostPath(folder, files.LastName());
    // Its own refusals name the file in the folder after a colon.
    if (error.Message().find(": ") == std::string::npos) throw FailureConcerning(file, error);
    // The message already names the file, so only the folder goes before it, as in "FOLDER:
    // Changed since the backup: player.dat"; the exit status still comes from the first error.
    throw CommandFailure(file, platform::host::ShownHostPath(folder) + ": " + error.Message(),
                         game::ExitStatusFor(error));
  }
}

std::map<RestoreChange, int> Totals(const std::vector<RestoreStep>& steps) {
  std::map<RestoreChange, int> totals;
  // Each kind starts at zero, so totals.at in ReportText cannot throw for a kind no step has, and
  // the JSON totals list it with 0.
  for (RestoreChange change : kChanges) totals[change] = 0;
  for (const RestoreStep& step : steps) ++totals[step.change];
  return totals;
}

std::string ReportText(const std::string& folder, const std::vector<RestoreStep>& steps, bool dry_run) {
  const std::string shown = ShownFileName(platform::host::ShownHostPath(folder));
  std::string text = dry_run ? "Restore from " + shown + " (dry run: nothing was changed)\n" : "Restored from " + shown + "\n";
  for (const RestoreStep& step : steps) {
    std::string change = game::RestoreChangeName(step.change);
    // Pads the kind to ten columns so the file names line up; resize would also cut a longer one.
    change.resize(10, ' ');
    text += change + ShownFileName(step.path) + "\n";
  }
  const std::map<RestoreChange, int> totals = Totals(steps);
  text += std::to_string(steps.size()) + (steps.size() == 1 ? " file: " : " files: ");
  for (RestoreChange change : kChanges) {
    text += std::to_string(totals.at(change)) + " " + game::RestoreChangeName(change) +
            (change == RestoreChange::kUnchanged ? "\n" : ", ");
  }
  return text;
}

std::string ReportJson(const std::string& folder, const std::vector<RestoreStep>& steps, bool dry_run) {
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (const RestoreStep& step : steps) files.push_back({{"file", step.path}, {"change", game::RestoreChangeName(step.change)}});
  nlohmann::ordered_json totals = nlohmann::ordered_json::object();
  for (const auto& [change, count] : Totals(steps)) totals[game::RestoreChangeName(change)] = count;
  return JsonText({{"folder", platform::host::ShownHostPath(folder)},
                   {"dry_run", dry_run},
                   {"files", files},
                   {"totals", totals}}) +
         "\n";
}

class Restore : public Command {
 public:
  // CLI11 keeps references to these members and fills them when it parses, so this object must
  // outlive the parse, and Run may only come after it.
  void AddOptions(CLI::App& command) override {
    command.add_option("FOLDER", folder_, "a folder that backup made")->required();
    command.add_flag("--dry-run", dry_run_, "list what would change, change nothing");
    AddJsonOption(command, json_);
  }

  int Run(CommandContext& context) override {
    RequireGameDirectory(context);
    if (dry_run_) {
      WarnOfUnsafeFileSystem(context);
    } else {
      // Set before the file system check, so RunCommand logs a refusal there as a failed restore.
      // A dry run leaves it empty and nothing is logged.
      context.logged = game::RunEntry{.action = "restore"};
      Concerning(context.files.CurrentDirectory(), [&] { platform::RefuseUnsafeFileSystem(context.files); });
    }
    const std::string folder = HostPathFrom(context.start_directory, folder_);
    // The whole backup is in memory and checked before the first game file is touched, so a
    // damaged or missing backup file stops the run with the game as it was.
    const std::vector<game::BackupFile> backup = ReadBackupFolder(context, folder);
    // A failure names the game's file the restore was working on.
    const std::vector<RestoreStep> steps = dry_run_ ? game::ForeseeRestore(context.files, backup)
                                                    : game::RestoreGameFiles(context.files, backup, folder);
    // Written only once the restore has returned: after an earlier failure nothing has gone out
    // yet, which lets RunCommand print its JSON failure document instead.
    context.out.Write(json_ ? ReportJson(folder, steps, dry_run_) : ReportText(folder, steps, dry_run_));
    return game::kExitSuccess;
  }

 private:
  std::string folder_;
  bool dry_run_ = false;
  bool json_ = false;
};

}  // namespace

extern const CommandEntry kRestoreCommand{
    "restore", "restore FOLDER", "the game's files put back as a backup folder holds them",
    "player.dat, the node files, DATA and MAIL made exactly the backup's, after every file in FOLDER is checked "
    "against its SHA256SUMS; mail the backup lacks is removed, other files are left alone. A restore that stopped "
    "halfway is completed by running it again.",
    true, MakeCommand<Restore>};

}  // namespace app::cli
