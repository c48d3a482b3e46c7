// Paths the sysop types and paths shown, as Windows spells them: another
// drive's current directory as the command prompt keeps it, and each name
// in the case it has on disk.
#include "platform/host/path_syntax.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/support/temporary_directory.h"

namespace {

using platform::host::ShownHostPath;
using platform::host::StartOfTypedPath;

// Sets the command prompt's hidden variable for a drive's current directory
// for the length of a test.
class DriveDirectory {
 public:
  DriveDirectory(const wchar_t* variable, const wchar_t* value) : variable_(variable) {
    SetEnvironmentVariableW(variable_, value);
  }
  ~DriveDirectory() { SetEnvironmentVariableW(variable_, nullptr); }

 private:
  const wchar_t* variable_;
};

TEST(TypedPaths, AnotherDrivesCurrentDirectoryIsTheOneThePromptKeeps) {
  {
    const DriveDirectory kept(L"=Q:", L"Q:\\Saves\\Brimox");
    const auto start = StartOfTypedPath("Q:BBS", "C:/Users/sysop");
    EXPECT_EQ(start.directory, "Q:/Saves/Brimox");
    EXPECT_EQ(start.length, 2u);
  }
  // Without one, the drive's root.
  SetEnvironmentVariableW(L"=Q:", nullptr);
  EXPECT_EQ(StartOfTypedPath("q:BBS", "C:/Users/sysop").directory, "Q:/");
  // The current directory's own drive is the current directory, whatever the variable says.
  const DriveDirectory other(L"=C:", L"C:\\Elsewhere");
  EXPECT_EQ(StartOfTypedPath("c:BBS", "C:/Users/sysop").directory, "C:/Users/sysop");
}

TEST(TypedPaths, RootsAndWhereTheirNamesStart) {
  struct Case {
    const char* typed;
    const char* directory;
    std::size_t length;
  };
  for (const Case& c : {Case{"C:\\BBS", "C:/", 3}, Case{"\\BBS", "D:/", 1}, Case{"BBS", "D:/Games", 0},
                        Case{"\\\\srv\\bbs\\GAME", "//srv/bbs/", 10}, Case{"\\\\?\\C:\\BBS", "C:/", 7},
                        Case{"\\\\?\\UNC\\srv\\bbs\\GAME", "//srv/bbs/", 16}, Case{"\\\\srv", "//srv", 5}}) {
    const auto start = StartOfTypedPath(c.typed, "D:/Games");
    EXPECT_EQ(start.directory, c.directory) << c.typed;
    EXPECT_EQ(start.length, c.length) << c.typed;
  }
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Backslashed(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

TEST(ShownPaths, HaveWindowsSeparatorsAndTheCaseOnDisk) {
  const test_support::TemporaryDirectory directory("Shown");
  directory.MakeDirectory("Spiele/BRIMOX");
  const std::string on_disk = directory.Path() + "/Spiele/BRIMOX";
  EXPECT_EQ(ShownHostPath(Lower(on_disk)), Backslashed(on_disk));
  // Past the last name that is there, the names stay as given.
  EXPECT_EQ(ShownHostPath(Lower(on_disk) + "/Neu/data"), Backslashed(on_disk) + "\\Neu\\data");
  EXPECT_EQ(ShownHostPath("c:/"), "C:\\");
  EXPECT_EQ(ShownHostPath("//server/share/Game"), "\\\\server\\share\\Game");
  // A name relative to the game directory is no host path: it stays.
  EXPECT_EQ(ShownHostPath("MAIL/m3.dat"), "MAIL/m3.dat");
}

}  // namespace
