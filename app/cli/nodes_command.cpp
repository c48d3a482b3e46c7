// configtool nodes: one line per node file, node ascending.
#include "app/cli/command_failure.h"
#include "app/cli/command.h"
#include "app/cli/command_options.h"
#include "app/game/exit_status.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/node_fields.h"
#include "app/cli/shown_text.h"
#include "app/cli/text_table.h"
#include "platform/core/number_text.h"

namespace app::cli {

namespace {

// Takes no options of its own; json_ comes from the base class.
class Nodes : public JsonReportCommand {
 public:
  int Run(CommandContext& context) override;
};

}  // namespace

int Nodes::Run(CommandContext& context) {
  RequireGameDirectory(context);
  WarnOfUnsafeFileSystem(context);
  // A listing that fails ends the whole run, unlike a single file that cannot be read.
  const std::vector<game::NodeFileName> found = Concerning(".", [&] { return game::FindNodeFiles(context.files); });
  TextTable table;
  // Table and JSON array are both built in the one loop, and the choice between them is made only
  // at the end.
  table.AddRow({"NODE", "DROP FILE", "BBS NAME", "SYSOP"});
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  int status = game::kExitSuccess;
  for (const game::NodeFileName& name : found) {
    game::NodeFile file;
    try {
      file = ReadNodeFileForAnswers(context.files, name.name);
    } catch (const CommandFailure& failure) {
      // The other nodes are still listed; the run reports the failure in its status.
      const int failed = ReportFailure(failure, context.err);
      // "In use" outranks other failures and is kept once seen: in use then a plain failure, or
      // the reverse, both end as in use. Among other failures the last one counts.
      if (status != game::kExitInUse) status = failed;
      // Only the JSON shows the failed node in its place; the table has no row for it, just the
      // message on the error output.
      nodes.push_back({{"node", name.node}, {"file", name.name}, {"error", failure.what()}});
      continue;
    }
    // A short file is no failure: its missing answers are shown empty.
    const game::NodeAnswers answers = file.Answers();
    table.AddRow({platform::IntegerToTrimmedText(name.node), answers.drop_file_path, answers.bbs_name,
                  answers.sysop_first_name + " " + answers.sysop_last_name});
    // JSON text has to be UTF-8, so the code page 437 answers are converted here, while the table
    // keeps them as read until it is written.
    nodes.push_back({{"node", name.node},
                     {"file", name.name},
                     {"drop_file", Utf8OfCp437(answers.drop_file_path)},
                     {"bbs_name", Utf8OfCp437(answers.bbs_name)},
                     {"sysop_first", Utf8OfCp437(answers.sysop_first_name)},
                     {"sysop_last", Utf8OfCp437(answers.sysop_last_name)},
                     {"lines", file.lines.size()}});
  }
  // Tested before the empty case, so a directory without node files still gives a document, with
  // an empty "nodes" array.
  if (json_) {
    context.out.Write(JsonText({{"nodes", nodes}}) + "\n");
  } else if (found.empty()) {
    // Tests the files found, not the rows: where every file failed, the table is written with its
    // header alone.
    context.out.Write("No node files (node<N>.cfg) in the game directory.\n");
  } else {
    context.out.Write(table.Text(context.encoding));
  }
  return status;
}

extern const CommandEntry kNodesCommand{"nodes", "nodes", "every node<N>.cfg: node, drop file, BBS name, sysop",
                                        "Every node<N>.cfg of the game directory, node ascending.", true,
                                        MakeCommand<Nodes>};

}  // namespace app::cli
