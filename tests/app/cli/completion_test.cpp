// The bash completion in a bash of its own: the commands, a command's
// options and folder names, with the bash-completion package's helpers and
// without them (where the package is missing, every TAB used to print
// "_init_completion: command not found").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

struct Completion {
  std::string words;  // COMPREPLY, sorted, one per line
  std::string err;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The words bash completes for `line`, the cursor at its end, started in `directory`.
Completion Complete(const std::string& line, bool with_package, const fs::path& directory) {
  const fs::path script = directory / "complete.sh";
  std::ofstream(script) << (with_package ? std::string(". ") + kBashCompletion + "\n" : "")
                        << ". '" CONFIGTOOL_SOURCE_DIR "/doc/configtool.bash-completion'\n"
                        << "COMP_LINE='" << line << "'\nCOMP_POINT=${#COMP_LINE}\n"
                        << "read -r -a COMP_WORDS <<< \"$COMP_LINE\"\n"
                        << "[[ \"$COMP_LINE\" == *' ' ]] && COMP_WORDS+=('')\n"
                        << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                        << "_configtool\n"
                        << "[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n";
  const std::string command = "cd '" + directory.string() + "' && bash --norc --noprofile complete.sh >out.txt 2>err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return {Read(directory / "out.txt"), Read(directory / "err.txt")};
}

class BashCompletion : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !fs::exists(kBashCompletion)) GTEST_SKIP() << "the bash-completion package is not installed";
    fs::create_directories(directory / "games" / "brimox");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
  }
  fs::path directory = fs::path(testing::TempDir()) / ("completion-" + std::to_string(GetParam()));
};

TEST_P(BashCompletion, OffersCommandsOptionsAndFolders) {
  Completion c = Complete("configtool ma", GetParam(), directory);
  EXPECT_EQ(c.words, "maintain\n");
  EXPECT_EQ(c.err, "");
  c = Complete("configtool maintain --q", GetParam(), directory);
  EXPECT_EQ(c.words, "--quiet\n");
  EXPECT_EQ(c.err, "");
  c = Complete("configtool -C games/b", GetParam(), directory);
  EXPECT_EQ(c.words, "games/brimox\n");
  EXPECT_EQ(c.err, "");
  c = Complete("configtool log --", GetParam(), directory);
  EXPECT_EQ(c.words, "--help\n--json\n--since\n");
  EXPECT_EQ(c.err, "");
}

INSTANTIATE_TEST_SUITE_P(Packages, BashCompletion, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "WithBashCompletion" : "WithoutIt"; });

}  // namespace
