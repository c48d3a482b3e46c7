// Deleting by name or DOS pattern: ordinary and read-only files only, hidden
// files and sub-directories never; nothing matched and read-only matches fail.
#include <gtest/gtest.h>

#include "tests/support/files_fixture.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;

// MAIL as a game leaves it: mail files in both spellings, a file without an
// extension, a long name DOS cannot see, a hidden file and a sub-directory.
class MailDirectory : public FilesFixture {
 protected:
  void SetUp() override {
    dir.MakeDirectory("MAIL/archive");
    for (const char* name : {"m1.dat", "M2.DAT", "m12.dat", "temp.dat", "README", "notes.txt", ".keep",
                             "a-very-long-name.dat", "archive/m3.dat"}) {
      dir.Write(std::string("MAIL/") + name, name);
    }
    files.ChangeDirectory("MAIL");
  }
};

struct KillCase {
  const char* pattern;
  std::vector<std::string> remaining;  // MAIL afterwards
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.pattern; }

class PatternDelete : public MailDirectory, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PatternDelete, DeletesExactlyTheMatchingOrdinaryFiles) {
  files.Kill(GetParam().pattern);
  EXPECT_EQ(dir.Names("MAIL"), GetParam().remaining);
  EXPECT_EQ(dir.Names("MAIL/archive"), std::vector<std::string>{"m3.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternDelete,
    ::testing::Values(
        KillCase{"*.*", {".keep", "a-very-long-name.dat", "archive"}},
        KillCase{"*.dat", {".keep", "README", "a-very-long-name.dat", "archive", "notes.txt"}},
        KillCase{"M?.DAT", {".keep", "README", "a-very-long-name.dat", "archive", "m12.dat", "notes.txt", "temp.dat"}},
        KillCase{"*", {".keep", "M2.DAT", "a-very-long-name.dat", "archive", "m1.dat", "m12.dat", "notes.txt",
                       "temp.dat"}},
        KillCase{"m2.dat", {".keep", "README", "a-very-long-name.dat", "archive", "m1.dat", "m12.dat", "notes.txt",
                            "temp.dat"}},
        KillCase{"..\\MAIL\\TEMP.*", {".keep", "M2.DAT", "README", "a-very-long-name.dat", "archive", "m1.dat",
                                      "m12.dat", "notes.txt"}}));

TEST_F(MailDirectory, NothingMatchingIsFileNotFound) {
  for (const char* name : {"m99.dat", "*.tmp", ".keep", "archive", "*.xyz"}) {
    EXPECT_EQ(FatalMessage([&] { files.Kill(name); }), "File not found") << name;
    EXPECT_EQ(files.LastDosError(), 2) << name;
  }
  EXPECT_EQ(dir.Names("MAIL").size(), 9u);
}

TEST_F(MailDirectory, ReadOnlyMatchFailsAndDeletesNothing) {
  dir.Write("MAIL/m5.dat", "locked away", 0444);
  EXPECT_EQ(FatalMessage([&] { files.Kill("*.*"); }), "Path/File access error");
  EXPECT_EQ(files.LastDosError(), 5);
  EXPECT_EQ(dir.Names("MAIL").size(), 10u);
  EXPECT_EQ(FatalMessage([&] { files.Kill("M5.DAT"); }), "Path/File access error");
  EXPECT_TRUE(dir.Exists("MAIL/m5.dat"));
}

// Which of two spellings a plain name means is the sysop's to decide; a
// pattern means every file it matches, both spellings alike.
TEST_F(MailDirectory, TwoSpellingsOfAPlainNameDeleteNeitherAndAPatternBoth) {
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  dir.Write("MAIL/M1.DAT", "other spelling");
  for (const char* name : {"M1.DAT", "m1.dat"}) {
    EXPECT_EQ(FatalMessage([&] { files.Kill(name); }), "Names differ only in case: MAIL/M1.DAT, MAIL/m1.dat");
  }
  EXPECT_TRUE(dir.Exists("MAIL/m1.dat"));
  EXPECT_TRUE(dir.Exists("MAIL/M1.DAT"));
  files.Kill("M1.*");
  EXPECT_FALSE(dir.Exists("MAIL/m1.dat"));
  EXPECT_FALSE(dir.Exists("MAIL/M1.DAT"));
}

TEST_F(FilesFixture, CreateThenDeleteNeverFailsOnAMissingFile) {
  dir.MakeDirectory("DATA");
  files.ChangeDirectory("DATA");
  for (int pass = 0; pass < 2; ++pass) {
    files.Open("dh.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
    files.Close(1);
    files.Kill("dh.dat");
    EXPECT_TRUE(dir.Names("DATA").empty());
  }
}

TEST_F(FilesFixture, DeleteInAMissingDirectoryIsPathNotFound) {
  EXPECT_EQ(FatalMessage([&] { files.Kill("MAIL\\*.*"); }), "Path not found");
  EXPECT_EQ(files.LastDosError(), 3);
}

}  // namespace
}  // namespace files_test
