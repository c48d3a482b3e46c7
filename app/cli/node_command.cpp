// configtool node N: shows node<N>.cfg, or writes it from the options by the
// node setup's rules.
#include <array>

#include "app/cli/answer_text.h"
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

// What the parser fills in for one run. The four optionals keep an option left out apart from one
// given with an empty text, and that difference decides both whether the run writes at all and
// which values come from the current file.
struct NodeOptions {
  std::string node_text;  // as the dialog reads it
  // Each one left out keeps the node's current value.
  std::optional<std::string> drop_file;
  std::optional<std::string> bbs_name;
  std::optional<std::string> sysop_first;
  std::optional<std::string> sysop_last;
  bool json = false;
  // True as soon as one option was given, even with an empty text: the test is for presence, not
  // content. --json alone leaves the run a plain display.
  bool Writes() const { return drop_file || bbs_name || sysop_first || sysop_last; }
};

constexpr std::size_t kNodeTextMaximum = 2;  // what the dialog's node input takes

// The node number as the dialog reads it: the text's numeric value rounded,
// a value not above 0 asked for again (here refused). What the dialog can
// write is read too: ".4" is above 0 and gives node0.cfg, which "node 0"
// (or "00") reads.
std::int16_t NodeNumberOf(const std::string& text, bool writes) {
  // Counted in bytes and tested first, so "100" or "1.5" is refused before its value is looked at.
  if (text.size() > kNodeTextMaximum) throw UsageError("node number: at most 2 characters, as the node setup takes it");
  if (HoldsControlCharacters(text)) throw UsageError("node number: control characters are not allowed");
  const double value = platform::TextToNumber(text);
  // Only a text made wholly of zeros counts here; an empty text, or one such as "ab", does not and
  // is refused below.
  const bool zero = !text.empty() && text.find_first_not_of('0') == std::string::npos;
  // Node 0 can be shown but not written: "0" passes without options and is refused with any of the
  // four.
  if (!(value > 0) && (writes || !zero)) throw UsageError("node number: \"" + text + "\" is not above 0");
  // Rounding comes after the test above 0, so ".4" passes and gives 0, while ".6" gives 1.
  return platform::RoundToInteger(value);
}

// Ties an option's name, as messages show it, to the place its value was parsed into. The pointer
// refers into the NodeOptions it was made from, which must outlive it.
struct GivenAnswer {
  const char* option;
  const std::optional<std::string>* argument;
};

// The order must be that of kNodeFields: AnswersToWrite uses one index for both arrays, so a
// swapped pair would put a value on the wrong line of the file.
std::array<GivenAnswer, 4> GivenAnswers(const NodeOptions& options) {
  return {GivenAnswer{"--drop-file", &options.drop_file}, GivenAnswer{"--bbs-name", &options.bbs_name},
          GivenAnswer{"--sysop-first", &options.sysop_first}, GivenAnswer{"--sysop-last", &options.sysop_last}};
}

bool AllGiven(const NodeOptions& options) {
  for (const GivenAnswer& given : GivenAnswers(options))
    if (!*given.argument) return false;
  return true;
}

// The answers to write: the options given, the node's current values for the others.
game::NodeAnswers AnswersToWrite(const NodeOptions& options, const std::string& name, CommandContext& context) {
  // Filled in two passes over the same index: first the values given as options, then the gaps
  // from the current file.
  game::NodeAnswers answers;
  const auto given = GivenAnswers(options);
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (*given[i].argument) answers.*kNodeFields[i].value = AnswerOfArgument(given[i].option, **given[i].argument, context.encoding);
  }
  // With all four given the current file is never opened, so a node file that is missing,
  // unreadable or too large does not stop the run from replacing it.
  if (AllGiven(options)) return answers;
  if (!context.files.Exists(name)) {
    throw UsageError("there is no " + name + " yet: a new node needs all four of --drop-file, --bbs-name, "
                     "--sysop-first and --sysop-last");
  }
  const game::NodeAnswers current = ReadNodeFileForAnswers(context.files, name).Answers();
  for (std::size_t i = 0; i < given.size(); ++i) {
    // A value given on the command line wins over the one in the file.
    if (*given[i].argument) continue;
    // A line holding nothing but spaces becomes empty here and is treated as a missing answer.
    const std::string kept = game::WithoutTrailingSpaces(current.*kNodeFields[i].value);
    const std::string what = std::string(kNodeFields[i].label);
    // A file with fewer than four lines ends here too: with two lines and only --bbs-name given,
    // the run asks for --sysop-first.
    if (kept.empty()) throw UsageError(name + " has no " + what + ": give " + given[i].option);
    // A kept value gets the control character test as well, so that one already in the file is not
    // written back.
    if (HoldsControlCharacters(kept))
      throw UsageError(name + ": the " + what + " holds control characters: give " + given[i].option);
    answers.*kNodeFields[i].value = kept;
  }
  return answers;
}

// Serves both the display and the write; `written` changes only the heading and the JSON member of
// that name.
void Report(std::int16_t node, const std::string& name, const game::NodeAnswers& answers, bool written,
            const NodeOptions& options, CommandContext& context) {
  if (options.json) {
    nlohmann::ordered_json document = {{"node", node}, {"file", name}};
    for (const NodeField& field : kNodeFields) document[field.json_name] = Utf8OfCp437(answers.*field.value);
    document["written"] = written;
    context.out.Write(JsonText(document) + "\n");
    return;
  }
  TextTable table;
  for (const NodeField& field : kNodeFields) table.AddRow({std::string(field.label) + ":", answers.*field.value});
  // Gives "Node 3 written to node3.cfg:" after a write and "Node 3 (node3.cfg):" for a display.
  context.out.Write((written ? "Node " + platform::IntegerToTrimmedText(node) + " written to " : "Node " +
                     platform::IntegerToTrimmedText(node) + " (") + name + (written ? ":\n" : "):\n"));
  context.out.Write(table.Text(context.encoding));
}

// The number is settled before the game directory is required, so a bad one is refused without
// touching any file.
int RunNode(const NodeOptions& options, CommandContext& context) {
  const std::int16_t node = NodeNumberOf(options.node_text, options.Writes());
  const std::string name = game::NodeConfigName(node);
  RequireGameDirectory(context);
  if (!options.Writes()) {
    WarnOfUnsafeFileSystem(context);
    const game::NodeFile file = ReadNodeFileForAnswers(context.files, name);
    Report(node, name, file.Answers(), false, options, context);
    return game::kExitSuccess;
  }
  // Set before the answers are put together, so a run that then fails has its entry too; a display
  // leaves it unset.
  context.logged = game::RunEntry{.action = "node " + platform::IntegerToTrimmedText(node)};
  // Every answer is settled before the write begins: a refusal here leaves the node file as it
  // was.
  const game::NodeAnswers answers = AnswersToWrite(options, name, context);
  Concerning(name, [&] { game::WriteNodeConfig(context.files, node, answers); });
  Report(node, name, answers, true, options, context);
  return game::kExitSuccess;
}

// The parser writes straight into options_ through the references AddOptions hands it, so the
// object must live from there until Run.
class Node : public Command {
 public:
  void AddOptions(CLI::App& command) override {
    command.add_option("N", options_.node_text, "the node number, as the node setup reads it (1 to 99)")->required();
    AddTextOption(command, "--drop-file", options_.drop_file, "the drop file's path, its name included");
    AddTextOption(command, "--bbs-name", options_.bbs_name, "the BBS's name");
    AddTextOption(command, "--sysop-first", options_.sysop_first, "the sysop's first name");
    AddTextOption(command, "--sysop-last", options_.sysop_last, "the sysop's last name");
    AddJsonOption(command, options_.json);
  }
  int Run(CommandContext& context) override { return RunNode(options_, context); }

 private:
  NodeOptions options_;
};

}  // namespace

// Without extern a const at namespace scope would be private to this file and no other could link
// to it.
extern const CommandEntry kNodeCommand{
    "node", "node N", "node N's four answers; with options, writes node<N>.cfg",
    "Node N's four answers; with any of the options, writes node<N>.cfg by the node setup's rules (an option left "
    "out keeps the node's value; a new node needs all four).",
    true, MakeCommand<Node>};

}  // namespace app::cli
