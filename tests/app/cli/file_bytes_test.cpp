// A file whose name is no UTF-8, in check's JSON: "file" can only show its
// odd bytes as U+FFFD, "file_bytes" gives them escaped, so that a script
// finds the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/cli/cli_harness.h"

namespace cli_test {
namespace {

TEST(CheckJson, NamesThatAreNoUtf8AreGivenAsEscapedBytes) {
  Game game({{1, 0}});
  game.WriteMail(1);
  game.Write("DATA/umn.dat", " 1 \r\n");
  game.Write("DATA/.umn\xff.dat.7-0.new", "");
  const Result run = game.Configtool({"check", "--json"});
  ASSERT_EQ(run.status, 3) << run.out << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  ASSERT_EQ(document["findings"].size(), 1u) << run.out;
  const nlohmann::json& finding = document["findings"][0];
  EXPECT_EQ(finding["kind"], "leftover");
  EXPECT_EQ(finding["file"], "DATA/.umn\xef\xbf\xbd.dat.7-0.new");
  ASSERT_TRUE(finding.contains("file_bytes"));
  const std::string escaped = finding["file_bytes"];
  EXPECT_EQ(escaped, "DATA/.umn\\xff.dat.7-0.new");
  // An ordinary name carries no second form.
  game.Write("maint.tmp", "");
  const nlohmann::json again = nlohmann::json::parse(game.Configtool({"check", "--json"}).out);
  for (const nlohmann::json& f : again["findings"]) {
    if (f["file"] == "maint.tmp") {
      EXPECT_FALSE(f.contains("file_bytes")) << f;
    }
  }
}

}  // namespace
}  // namespace cli_test
