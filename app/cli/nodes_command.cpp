// configtool nodes: one line per node file, node ascending.
#include "app/cli/command_failure.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/game_directory.h"
#include "app/cli/json_text.h"
#include "app/cli/node_files.h"
#include "app/cli/shown_text.h"
#include "app/cli/text_table.h"
#include "platform/core/number_text.h"

namespace app::cli {

int RunNodes(const CommandLine& line, CommandContext& context) {
  RequireGameDirectory(context);
  WarnOfUnsafeFileSystem(context);
  const std::vector<NodeFileName> found = Concerning(".", [&] { return FindNodeFiles(context.files); });
  TextTable table;
  table.AddRow({"NODE", "DROP FILE", "BBS NAME", "SYSOP"});
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  int status = kExitSuccess;
  for (const NodeFileName& name : found) {
    NodeFile file;
    try {
      file = ReadNodeFileForAnswers(context.files, name.name);
    } catch (const CommandFailure& failure) {
      // The other nodes are still listed; the run reports the failure in its status.
      const int failed = ReportFailure(failure, context.err);
      if (status != kExitInUse) status = failed;
      nodes.push_back({{"node", name.node}, {"file", name.name}, {"error", failure.what()}});
      continue;
    }
    const NodeAnswers answers = file.Answers();
    table.AddRow({platform::IntegerToTrimmedText(name.node), answers.drop_file_path, answers.bbs_name,
                  answers.sysop_first_name + " " + answers.sysop_last_name});
    nodes.push_back({{"node", name.node},
                     {"file", name.name},
                     {"drop_file", Utf8OfCp437(answers.drop_file_path)},
                     {"bbs_name", Utf8OfCp437(answers.bbs_name)},
                     {"sysop_first", Utf8OfCp437(answers.sysop_first_name)},
                     {"sysop_last", Utf8OfCp437(answers.sysop_last_name)},
                     {"lines", file.lines.size()}});
  }
  if (line.json) {
    context.out.Write(JsonText({{"nodes", nodes}}) + "\n");
  } else if (found.empty()) {
    context.out.Write("No node files (node<N>.cfg) in the game directory.\n");
  } else {
    context.out.Write(table.Text(context.encoding));
  }
  return status;
}

}  // namespace app::cli
