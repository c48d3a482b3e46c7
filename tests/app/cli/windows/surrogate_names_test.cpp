// A file whose Windows name is no text (it holds an unpaired surrogate), in
// check's JSON: "file" can only show it as U+FFFD, "file_bytes" gives the
// bytes of its host form (the surrogate as ED A0 80) escaped, and --fix
// finds the file by that form and removes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/cli/cli_harness.h"
#include "tests/support/windows/under_wine.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// A leftover of an atomic write in DATA, its name holding U+D800 alone.
const std::wstring kLeftover = std::wstring(L".umn") + wchar_t(0xD800) + L".dat.7-0.new";

bool CreateByWideName(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool ExistsByWideName(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(CheckJson, NamesWithAnUnpairedSurrogateAreGivenAsEscapedBytes) {
  Game game({{1, 0}});
  game.WriteMail(1);
  game.Write("DATA/umn.dat", " 1 \r\n");
  const std::wstring leftover = (fs::path(game.Path()) / "DATA").wstring() + L"\\" + kLeftover;
  if (!CreateByWideName(leftover)) {
    // Wine keeps a name as UTF-8 on the Linux side, which no unpaired
    // surrogate has: the create fails with ERROR_FILE_NOT_FOUND, and a
    // Linux name that is no UTF-8 is listed with U+FFFD instead.
    SKIP_UNDER_WINE("cannot make a name that holds an unpaired surrogate");
    FAIL() << GetLastError();
  }

  const Result run = game.Configtool({"check", "--json"});
  ASSERT_EQ(run.status, 3) << run.out << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  ASSERT_EQ(document["findings"].size(), 1u) << run.out;
  const nlohmann::json& finding = document["findings"][0];
  EXPECT_EQ(finding["kind"], "leftover");
  EXPECT_EQ(finding["file"].get<std::string>().find("DATA/.umn\xef\xbf\xbd"), 0u) << finding;
  ASSERT_TRUE(finding.contains("file_bytes")) << finding;
  EXPECT_EQ(finding["file_bytes"], "DATA/.umn\\xed\\xa0\\x80.dat.7-0.new");

  const Result fixed = game.Configtool({"check", "--fix"});
  EXPECT_EQ(fixed.status, 0) << fixed.out << fixed.err;
  EXPECT_FALSE(ExistsByWideName(leftover)) << fixed.out;
}

}  // namespace
}  // namespace cli_test
