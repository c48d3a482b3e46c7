// --json: one document that parses, whose facts are the text report's, with
// the game's code page 437 texts in UTF-8 and no raw control character.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <regex>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

using nlohmann::json;

// The text of a name as the text report shows it.
std::string ShownInText(const std::string& utf8) {
  // Only control bytes are rewritten; a backslash in a name is not doubled, so "Jo\Jo" stays as it
  // is.
  std::string shown;
  char escape[8];
  // The bytes have to be unsigned: as signed chars, the bytes of a UTF-8 "é" would be negative,
  // fall below 0x20 and be escaped.
  for (unsigned char c : utf8) {
    if (c < 0x20 || c == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

class Json : public ::testing::Test {
 protected:
  // The game starts with no players because the records here need names of their own, which are
  // written to player.dat directly.
  Json() : game(std::vector<game_test::Player>{}) {
    std::string players;
    players += RecordWithNames({1, 0}, "Dana \x1b[31mRed", "Dee");
    // 0x82 is "é" in code page 437; the documents must give it as UTF-8.
    players += RecordWithNames({2, 6}, "Caf\x82 Owner", "Jo\\Jo");
    // The flag is a lower-case y, which is reported as it stands but does not count as keeping the
    // slots.
    players += RecordWithNames({3, 20, 'y'}, "Old Timer", "Ot");
    players += RecordWithNames({4, 13}, "Fourth", "Four");
    game.Write("player.dat", players);
    for (int m = 1; m <= 4; ++m) game.WriteMail(static_cast<std::int16_t>(m));
    // No player has mail file 9, which gives the check its unowned mail.
    game.WriteMail(9);
    game.Write("DATA/umn.dat", "one\r\n");
    game.WriteNode(2, {"C:\\BBS\\N2\\DOOR.SYS", "Caf\x82 BBS", "Ann", "Lee"});
    // Two answers where a node file has four, for the check's finding on the number of lines.
    game.WriteNode(7, {"C:\\N7.SYS", "Seven"});
  }
  // Runs a command with --json added and returns its parsed output. The escape byte in the first
  // player's name must not come through raw, and the only newline is the one that ends the
  // document. Text that is no JSON makes parse throw, which GoogleTest reports as a failure.
  json Document(const std::vector<std::string>& arguments, int status = 0) {
    std::vector<std::string> with_json = arguments;
    with_json.push_back("--json");
    const Result run = game.Configtool(with_json);
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "a raw escape in the document";
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one document, one line";
    return json::parse(run.out);
  }
  Game game;
};

TEST_F(Json, PlayersMatchesTheTextReport) {
  const json document = Document({"players"});
  const std::vector<std::string> lines = Lines(game.Configtool({"players"}).out);
  const json& records = document["records"];
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["name_a"], "Dana \x1b[31mRed");
  EXPECT_EQ(records[1]["name_a"], "Caf\u00e9 Owner");
  EXPECT_EQ(records[2]["keep_slots_flag"], "y");
  EXPECT_EQ(records[2]["keeps_slots"], false);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const json& r = records[i];
    const std::string& line = lines[1 + i];
    SCOPED_TRACE(line);
    // The text's columns: record 7, name A 30, name B 20, mail 11, idle 6, keep 4, passes.
    EXPECT_EQ(std::stoll(line.substr(0, 7)), r["record"].get<long long>());
    const std::string shown_a = ShownInText(r["name_a"].get<std::string>());
    // Name A begins at column 9, after seven columns of record number and two blanks. The first
    // one takes 16 columns as shown: 5 for "Dana ", 4 for the escape and 7 for "[31mRed".
    EXPECT_EQ(line.substr(9, shown_a.size()), shown_a);
    EXPECT_NE(line.find("  " + ShownInText(r["name_b"].get<std::string>()) + " "), std::string::npos);
    EXPECT_NE(line.find(" " + r["mail_file"].get<std::string>() + " "), std::string::npos);
    // The $ ties the match to the end of the line, so the idle days and both outcomes must be its
    // last columns and a like number further left cannot match.
    EXPECT_TRUE(std::regex_search(line, std::regex(" " + std::to_string(r["idle_days"].get<int>()) + "  (yes|no) +" +
                                                   r["menu_pass"].get<std::string>() + " +" +
                                                   r["unattended_pass"].get<std::string>() + "$")));
  }
  const json& totals = document["totals"];
  EXPECT_EQ(totals["records"], 4);
  // The next pass adds a day first: 0 becomes 1 and stays, while 6, 13 and 20 reach the limit of
  // seven and are removed.
  EXPECT_EQ(totals["menu_pass"], (json{{"stays", 1}, {"blanked", 0}, {"removed", 3}}));
  const std::string text = game.Configtool({"players"}).out;
  EXPECT_NE(text.find("Next menu pass (7 days): 1 stay, 0 blanked, 3 removed"), std::string::npos);
}

TEST_F(Json, NodesAndNodeMatchTheTextReport) {
  const json nodes = Document({"nodes"})["nodes"];
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]["node"], 2);
  EXPECT_EQ(nodes[0]["bbs_name"], "Caf\u00e9 BBS");
  EXPECT_EQ(nodes[1]["node"], 7);
  EXPECT_EQ(nodes[1]["lines"], 2);
  const std::string text = game.Configtool({"nodes"}).out;
  for (const json& n : nodes) {
    // Backslashes and dots in the path are escaped before it goes into the pattern: C:\N7.SYS
    // becomes C:\\N7\.SYS. The BBS name goes in unescaped, so the fixture's names must hold no
    // characters special to a regular expression.
    EXPECT_TRUE(std::regex_search(text, std::regex("\n" + std::to_string(n["node"].get<int>()) + " +" +
                                                   std::regex_replace(n["drop_file"].get<std::string>(),
                                                                      std::regex(R"([\\.])"), R"(\$&)") +
                                                   " +" + n["bbs_name"].get<std::string>())))
        << text;
  }
  const json node = Document({"node", "2"});
  const std::string node_text = game.Configtool({"node", "2"}).out;
  for (const char* field : {"drop_file", "bbs_name", "sysop_first", "sysop_last"})
    EXPECT_NE(node_text.find("  " + node[field].get<std::string>() + "\n"), std::string::npos) << field;
  // No answer was given on the command line, so the node file was read and not written.
  EXPECT_EQ(node["written"], false);
}

TEST_F(Json, MaintainDryRunMatchesTheTextReport) {
  // A dry run leaves the game alone, so the second run, for the text, starts from the same players
  // as the first.
  const json document = Document({"maintain", "--dry-run", "--menu-rules"});
  const std::string text = game.Configtool({"maintain", "--dry-run", "--menu-rules"}).out;
  const json& players = document["players"];
  // Four records but three entries: player 1, who stays, is not listed.
  ASSERT_EQ(players.size(), 3u);
  for (const json& p : players) {
    EXPECT_TRUE(std::regex_search(text, std::regex("\n" + p["outcome"].get<std::string>() + " +" +
                                                   std::to_string(p["record"].get<int>()) + "  ")))
        << text;
  }
  const json& totals = document["totals"];
  EXPECT_EQ(totals["records_before"], 4);
  EXPECT_EQ(totals["records_after"], 1);
  // These are the files of players 2, 3 and 4; m9.dat, which nobody owns, is not among them.
  EXPECT_EQ(totals["mail_deleted"], 3);
  EXPECT_NE(text.find("Records before: 4, after: 1\nBlanked: 0, removed: 3\nMail files would be deleted: 3\n"),
            std::string::npos)
      << text;
}

TEST_F(Json, CheckMatchesTheTextReport) {
  const json document = Document({"check"}, 3);
  const std::string text = game.Configtool({"check"}).out;
  std::set<std::string> kinds;
  std::set<std::string> notes;
  for (const json& f : document["findings"]) {
    kinds.insert(f["kind"].get<std::string>());
    // A severity is either "note" or "problem"; anything else fails here.
    if (f["severity"] == "note") notes.insert(f["kind"].get<std::string>());
    else EXPECT_EQ(f["severity"], "problem") << f;
    EXPECT_NE(text.find(f["file"].get<std::string>() + ": " + f["text"].get<std::string>() + "\n"), std::string::npos)
        << f;
  }
  // Sets, because a kind can occur more than once: both nodes name a drop file of their own.
  EXPECT_EQ(kinds, (std::set<std::string>{"unowned_mail", "umn_not_a_number", "node_file_lines", "drop_file_missing"}));
  EXPECT_EQ(notes, (std::set<std::string>{"unowned_mail", "drop_file_missing"}));
  const std::size_t note_count = std::count_if(document["findings"].begin(), document["findings"].end(),
                                               [](const json& f) { return f["severity"] == "note"; });
  // The two are umn.dat, which holds "one", and node 7's missing lines. Notes do not count here,
  // but they do in "remaining" below.
  EXPECT_EQ(document["problems"], 2);
  EXPECT_EQ(document["remaining"], document["findings"].size());
  EXPECT_NE(text.find("\n2 problems left, " + std::to_string(note_count) + " notes.\n"), std::string::npos) << text;
}

TEST_F(Json, AFailedMaintenanceStillEndsItsDocument) {
  test_support::MakeReadOnly(game / "player.dat");
  // The file can be read but not written, so the pass fails with its document already begun. It
  // must still parse, with the error in it and no totals that would suggest a finished pass.
  const json document = Document({"maintain"}, 1);
  EXPECT_EQ(document["error"]["file"], "player.dat");
  EXPECT_EQ(document["error"]["status"], 1);
  EXPECT_FALSE(document.contains("totals"));
}

// A command that fails before its own document begins still gives one,
// holding the error; so does a game directory that is not there.
TEST_F(Json, AFailureBeforeTheDocumentIsOneToo) {
  // The fixture has node files 2 and 7 only, so node 5 fails for want of its file.
  const json missing_node = Document({"node", "5"}, 1);
  EXPECT_EQ(missing_node["error"]["file"], "node5.cfg");
  EXPECT_EQ(missing_node["error"]["message"], "File not found");
  EXPECT_EQ(missing_node["error"]["already_done"], "");
  EXPECT_EQ(missing_node["error"]["status"], 1);
  // The free function is called here, because -C has to name a folder other than the fixture's
  // game.
  const Result run = Configtool({"-C", game / "missing", "check", "--json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(json::parse(run.out)["error"]["message"], "Path not found") << run.out;
}

}  // namespace
}  // namespace cli_test
