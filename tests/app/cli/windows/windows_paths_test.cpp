// The game directory typed in each of Windows' own forms reaches the same
// game, and is shown as Windows spells it: '\' between the names, each name
// in the case it has on disk, in the text, the JSON and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct TypedCase {
  const char* label;
  std::string (*typed)(const std::string& game, const std::string& parent);
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class TypedGameDirectory : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedGameDirectory, ReachesTheGameAndShowsItAsWindowsSpellsIt) {
  const Game game;
  game.Write("DATA/umn.dat", " 1 \r\n");  // a healthy game: check finds nothing
  const std::string parent = fs::path(game.Path()).parent_path().generic_string();
  const std::string typed = GetParam().typed(game.Path(), parent);
  // Started in the game's parent folder, on the game's drive.
  const Result text = Configtool({"-C", typed, "check"}, parent);
  EXPECT_EQ(text.status, 0) << typed << "\n" << text.err;
  EXPECT_NE(text.out.find("Game directory " + AsShown(game.Path()) + "\n"), std::string::npos) << typed << "\n" << text.out;
  const Result json = Configtool({"-C", typed, "check", "--json"}, parent);
  EXPECT_EQ(json.status, 0) << json.err;
  std::string escaped;
  for (char c : AsShown(game.Path())) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(json.out.find("\"game_directory\":\"" + escaped + "\""), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedGameDirectory,
    ::testing::Values(
        TypedCase{"as_created", [](const std::string& game, const std::string&) { return game; }},
        TypedCase{"in_lower_case", [](const std::string& game, const std::string&) { return Lower(game); }},
        TypedCase{"backslashed", [](const std::string& game, const std::string&) { return AsShown(game); }},
        TypedCase{"from_the_root_of_the_current_drive",
                  [](const std::string& game, const std::string&) { return AsShown(game.substr(2)); }},
        TypedCase{"from_the_drives_current_directory",
                  [](const std::string& game, const std::string& parent) {
                    return game.substr(0, 2) + game.substr(parent.size() + 1);
                  }},
        TypedCase{"verbatim", [](const std::string& game, const std::string&) { return "\\\\?\\" + AsShown(game); }}));

TEST(TypedGameDirectoryMissing, IsNamedAsWindowsSpellsItUpToWhereItEnds) {
  const Folder parent;
  const std::string typed = Lower(parent.Path()) + "/Fehlt/brimox";
  const Result run = Configtool({"-C", typed, "nodes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "configtool: " + AsShown(parent.Path()) + "\\Fehlt\\brimox: Path not found\n");
}

}  // namespace
}  // namespace cli_test
