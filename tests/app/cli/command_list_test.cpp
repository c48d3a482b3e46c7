// The one list of commands against what the sysop reads and types: the
// manual page's COMMANDS and the bash completion name exactly the commands
// of the list, in its order, each with exactly the options it declares.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/command.h"

namespace {

using app::cli::CommandEntry;
using app::cli::Commands;
using Options = std::set<std::string>;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(CONFIGTOOL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const CommandEntry* entry : Commands()) names.push_back(entry->name);
  return names;
}

// The long options the command declares, as typed ("--dry-run"), --help aside.
Options OptionsOf(const CommandEntry& entry) {
  CLI::App app;
  CLI::App* command = app.add_subcommand(entry.name);
  entry.make()->AddOptions(*command);
  Options options;
  for (const CLI::Option* option : command->get_options()) {
    for (const std::string& name : option->get_lnames())
      if (name != "help") options.insert("--" + name);
  }
  return options;
}

Options OptionsIn(const std::string& text, const std::regex& option) {
  Options found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

TEST(CommandList, NamesEachCommandOnce) {
  const std::vector<std::string> names = CommandNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const CommandEntry* entry : Commands()) {
    EXPECT_EQ(std::string(entry->synopsis).rfind(entry->name, 0), 0u) << entry->synopsis;
  }
}

// The COMMANDS section: each entry's heading starts with its command, and
// its options are the ones its heading names.
TEST(CommandList, IsTheManualPagesCommands) {
  std::istringstream page(SourceFile("doc/configtool.1"));
  std::vector<std::string> order;
  std::map<std::string, Options> options;
  const std::regex heading(R"(^\.B[IR]? +"?([a-z]+)\b(.*))");
  const std::regex option(R"(\\-\\-([a-z\\-]+))");
  bool in_commands = false, heading_next = false;
  int depth = 0;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) in_commands = line == ".SH COMMANDS";
    if (!in_commands) continue;
    if (line == ".RS") ++depth;
    if (line == ".RE") --depth;
    if (line == ".TP") {
      heading_next = depth == 0;
      continue;
    }
    if (!heading_next) continue;
    heading_next = false;
    std::smatch m;
    if (!std::regex_search(line, m, heading)) continue;  // the --json entry
    const std::string command = m[1];
    if (order.empty() || order.back() != command) order.push_back(command);
    for (std::string name : OptionsIn(m[2], option)) {
      name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
      options[command].insert("--" + name);
    }
  }
  EXPECT_EQ(order, CommandNames());
  for (const CommandEntry* entry : Commands()) EXPECT_EQ(options[entry->name], OptionsOf(*entry)) << entry->name;
}

// The completion's words: the commands it offers and looks for, and for
// each command the options it offers after it.
TEST(CommandList, IsTheBashCompletionsWords) {
  const std::string completion = SourceFile("doc/configtool.bash-completion");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(completion, m, std::regex(R"(local commands="([^"]*)\")")));
  std::string joined;
  for (const std::string& name : CommandNames()) joined += (joined.empty() ? "" : " ") + name;
  EXPECT_EQ(m[1], joined);
  std::string alternatives;
  for (const std::string& name : CommandNames()) alternatives += (alternatives.empty() ? "" : " | ") + name;
  EXPECT_NE(completion.find("      " + alternatives + ")\n"), std::string::npos) << "the words that end the search";

  const std::size_t branches = completion.find("case \"$command\" in");
  ASSERT_NE(branches, std::string::npos);
  const std::string rest = completion.substr(branches);
  const std::regex branch(R"(\n    ([a-z][a-z |]*)\)\n[^]*?compgen -W "([^"]*)\")");
  std::map<std::string, Options> offered;
  for (std::sregex_iterator it(rest.begin(), rest.end(), branch), end; it != end; ++it) {
    std::istringstream words((*it)[2].str()), commands((*it)[1].str());
    Options options;
    for (std::string word; words >> word;)
      if (word != "--help") options.insert(word);
    for (std::string command; commands >> command;)
      if (command != "|") offered[command] = options;
  }
  for (const CommandEntry* entry : Commands()) {
    ASSERT_TRUE(offered.count(entry->name)) << entry->name << " has no branch";
    EXPECT_EQ(offered[entry->name], OptionsOf(*entry)) << entry->name;
  }
  EXPECT_EQ(offered.size(), Commands().size());
}

}  // namespace
