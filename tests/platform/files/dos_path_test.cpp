// DOS names found on a POSIX disk without regard to case, and drive letters
// through the drive table.
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>

#include "platform/files/dos_errors.h"
#include "tests/support/files_fixture.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;

// The drive letter is upper-cased but the components keep their case, since a new file is created
// under the spelling given. Two separators in a row leave no empty component between them.
TEST(ParseDosPath, DriveRootAndBothSeparators) {
  const platform::DosPath path = platform::ParseDosPath("c:\\GAME/data\\\\umn.dat");
  EXPECT_EQ(path.drive, 'C');
  EXPECT_TRUE(path.from_root);
  EXPECT_EQ(path.components, (std::vector<std::string>{"GAME", "data", "umn.dat"}));
  EXPECT_FALSE(platform::ParseDosPath("MAIL\\m7.dat").from_root);
  EXPECT_FALSE(platform::ParseDosPath("MAIL\\m7.dat").drive.has_value());
}

// A row gives what lies on the disk, what the program asks for and which file it must get.
struct SpellingCase {
  const char* on_disk;  // files laid out, by their host names
  const char* code_name;  // the name the code uses
  const char* found;      // the host path (relative) the services reach
};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.code_name << " -> " << c.found; }

class CaseInsensitiveNames : public FilesFixture, public ::testing::WithParamInterface<SpellingCase> {};

TEST_P(CaseInsensitiveNames, ExistingFileIsFoundUnderTheCodesSpelling) {
  const SpellingCase& c = GetParam();
  std::string layout = c.on_disk;
  // Splits the layout at spaces. The last name has none after it, so its end is the end of the
  // text, and the step past it then ends the loop.
  for (std::size_t start = 0; start < layout.size();) {
    std::size_t end = layout.find(' ', start);
    if (end == std::string::npos) end = layout.size();
    const std::string file = layout.substr(start, end - start);
    // The directory has to exist before the file can be written into it.
    if (file.find('/') != std::string::npos) dir.MakeDirectory(file.substr(0, file.rfind('/')));
    dir.Write(file, file);  // each file holds its own host name
    start = end + 1;
  }
  files.Open(c.code_name, 1, FileMode::kInput, Sharing::kOrdinary);
  // As the content is the file's own name, the line read tells which file was opened.
  EXPECT_EQ(files.ReadLine(1), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseInsensitiveNames,
    ::testing::Values(SpellingCase{"PLAYER.DAT", "player.dat", "PLAYER.DAT"},
                      SpellingCase{"Data/umn.dat", "DATA\\umn.dat", "Data/umn.dat"},
                      SpellingCase{"mail/M7.DAT", "MAIL\\m7.dat", "mail/M7.DAT"},
                      SpellingCase{"mail/M7.DAT", "MAIL/m7.dat", "mail/M7.DAT"}));

// Two files that differ only in case are one name to the game: whichever the
// services took, the sysop might mean the other. Every action refuses the
// name, naming both files (in byte order, relative to the game directory),
// and changes nothing.
struct TwoSpellingsCase {
  const char* on_disk;  // two files, by their host names
  const char* code_name;
  const char* message;
};

void PrintTo(const TwoSpellingsCase& c, std::ostream* os) { *os << c.on_disk; }

class TwoSpellings : public FilesFixture, public ::testing::WithParamInterface<TwoSpellingsCase> {};

TEST_P(TwoSpellings, EveryActionRefusesTheNameNamingBoth) {
  // Where case is ignored, the two files would be one, and there would be nothing to refuse.
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  const TwoSpellingsCase& c = GetParam();
  const std::string layout = c.on_disk;
  // Relies on exactly one space in the layout, between the two names.
  const std::string files_laid[] = {layout.substr(0, layout.find(' ')), layout.substr(layout.find(' ') + 1)};
  for (const std::string& file : files_laid) {
    if (file.find('/') != std::string::npos) dir.MakeDirectory(file.substr(0, file.rfind('/')));
    dir.Write(file, file);
  }
  const std::string name = c.code_name;
  // The actions run one after another on the same two files, so the order counts: the one that
  // adds a further file to the directory comes last. They capture by reference, which is sound
  // because they run before this test returns.
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"input", [&] { files.Open(name, 1, FileMode::kInput, Sharing::kOrdinary); }},
      {"output", [&] { files.Open(name, 1, FileMode::kOutput, Sharing::kExclusive); }},
      {"record", [&] { files.Open(name, 1, FileMode::kRecord, Sharing::kExclusive, 123); }},
      {"delete", [&] { files.Kill(name); }},
      {"rename from", [&] { files.Rename(name, "other.dat"); }},
      {"rename to", [&] {
         // The source must exist, or the rename would fail for want of it and never show how the
         // target name is treated.
         dir.Write("source.dat", "source");
         files.Rename("source.dat", name);
       }},
  };
  for (const auto& [label, action] : actions) {
    EXPECT_EQ(FatalMessage(action), c.message) << label;
    EXPECT_EQ(files.LastDosError(), 5) << label;
    // Frees file number 1, so that an open that wrongly succeeded cannot disturb the next action.
    files.CloseAll();
    // An output open that went ahead would have emptied a file, and a delete or rename would have
    // removed one; both must still hold their own names.
    for (const std::string& file : files_laid) EXPECT_EQ(dir.Read(file), file) << label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoSpellings,
    ::testing::Values(
        TwoSpellingsCase{"PLAYER.DAT player.dat", "player.dat", "Names differ only in case: PLAYER.DAT, player.dat"},
        TwoSpellingsCase{"Player.Dat PLAYER.DAT", "PLAYER.DAT", "Names differ only in case: PLAYER.DAT, Player.Dat"},
        TwoSpellingsCase{"MAIL/m3.dat MAIL/M3.DAT", "mail\\m3.dat",
                         "Names differ only in case: MAIL/M3.DAT, MAIL/m3.dat"},
        // A directory on the way counts as much as the file itself.
        TwoSpellingsCase{"DATA/umn.dat Data/umn.dat", "Data\\UMN.DAT", "Names differ only in case: DATA, Data"}));

TEST_F(FilesFixture, TwoSpellingsOfADirectoryAreRefusedByChangeDirectory) {
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  dir.MakeDirectory("MAIL");
  dir.MakeDirectory("mail");
  EXPECT_EQ(FatalMessage([&] { files.ChangeDirectory("MAIL"); }), "Names differ only in case: MAIL, mail");
  // The refused change leaves the current directory where it was.
  EXPECT_EQ(files.CurrentDirectory(), dir.Path());
}

// The two parts of the name are treated differently: the existing directory keeps its spelling on
// the disk, while the file, being new, takes the one in the code.
TEST_F(FilesFixture, NewFileGetsTheCodesSpellingInTheFoundDirectory) {
  dir.MakeDirectory("Data");
  files.Open("DATA\\umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(1, 1);
  files.Close(1);
  EXPECT_EQ(dir.Names("Data"), std::vector<std::string>{"umn.dat"});
  // Only here would a second directory show; where case is ignored, DATA finds Data itself.
  if (test_support::NamesAreCaseSensitive()) {
    EXPECT_FALSE(dir.Exists("DATA"));
  }
}

// Opening for output creates the file but never the directories leading to it.
TEST_F(FilesFixture, MissingDirectoryOnTheWayIsPathNotFound) {
  EXPECT_EQ(FatalMessage([&] { files.Open("MAIL\\m7.dat", 1, FileMode::kOutput, Sharing::kExclusive); }),
            "Path not found");
  EXPECT_EQ(files.LastDosError(), 3);
  // A plain file standing where the directory should be gives the same message as no directory.
  dir.Write("MAIL", "a file, not a directory");
  EXPECT_EQ(FatalMessage([&] { files.Open("MAIL\\m7.dat", 1, FileMode::kInput, Sharing::kOrdinary); }),
            "Path not found");
}

// The drive check opens "<letter>:\eztest.tst" for input and reads the
// extended error of the failure.
struct ProbeCase {
  const char* label;
  const char* name;
  // The extended error expected after the open, 0 when it succeeds.
  int dos_error;
  const char* message;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.label; }

class DriveProbe : public FilesFixture, public ::testing::WithParamInterface<ProbeCase> {
 protected:
  // Lays out the drives the table needs: C without the probe file, D with it, and A mapped to a
  // directory that is never made, which stands for an empty diskette drive. The table is cleared
  // first so that only these mappings count.
  void SetUp() override {
    dir.MakeDirectory("cdrive");
    dir.MakeDirectory("ddrive");
    dir.Write("ddrive/EZTEST.TST", "");
    files.Drives().Clear();
    files.Drives().Map('C', dir / "cdrive");
    files.Drives().Map('D', dir / "ddrive");
    files.Drives().Map('A', dir / "no-diskette");
    files.Drives().SetCurrentDrive('C');
  }
};

TEST_P(DriveProbe, OpenRecordsTheExtendedError) {
  const ProbeCase& c = GetParam();
  // A number no row expects, so that even the row that succeeds shows Open setting the error, here
  // back to 0.
  files.SetLastDosError(99);
  EXPECT_EQ(FatalMessage([&] { files.Open(c.name, files.FreeFile(), FileMode::kInput, Sharing::kOrdinary); }),
            c.message);
  EXPECT_EQ(files.LastDosError(), c.dos_error);
}

// An unmapped letter and a mapped drive whose directory is missing are told apart: Z gives 15 and
// A gives 21. On C, a missing file gives 2 and a missing directory before it gives 3. The probe on
// D is stored in capitals and still found.
INSTANTIATE_TEST_SUITE_P(
    Table, DriveProbe,
    ::testing::Values(ProbeCase{"no probe file", "C:\\eztest.tst", 2, "File not found"},
                      ProbeCase{"lower-case letter", "c:\\eztest.tst", 2, "File not found"},
                      ProbeCase{"probe present", "D:\\eztest.tst", 0, "(none)"},
                      ProbeCase{"no such drive", "Z:\\eztest.tst", 15, "Device unavailable"},
                      ProbeCase{"drive not ready", "A:\\eztest.tst", 21, "Disk not ready"},
                      ProbeCase{"path not found", "C:\\GAME\\eztest.tst", 3, "Path not found"}));

TEST(DriveTable, DefaultIsTheRootAsCurrentDriveC) {
  platform::DriveTable drives;
  EXPECT_EQ(drives.CurrentDrive(), 'C');
  // Drives are numbered from A as 0, which makes C number 2.
  EXPECT_EQ(drives.CurrentDriveNumber(), 2);
  EXPECT_EQ(drives.HostDirectory('c'), "/");
  EXPECT_FALSE(drives.HostDirectory('A').has_value());
}

// A name that starts with a separator but has no drive letter is resolved on the current drive,
// not from the host's root.
TEST_F(FilesFixture, RootedNameStartsAtTheCurrentDrivesDirectory) {
  dir.MakeDirectory("root/GAME");
  dir.Write("root/GAME/README", "here\r\n");
  files.Drives().Map('C', dir / "root");
  files.Open("\\game\\readme", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.ReadLine(1), "here");
}

// Going up from a drive's root stays at that root, so a DOS name cannot climb out of the mapped
// directory.
TEST_F(FilesFixture, ParentOfADrivesRootIsTheRootItself) {
  dir.MakeDirectory("root/GAME");
  dir.Write("root/GAME/README", "inside\r\n");
  // Lies one level above the mapped root, where a parent step taken literally would find it.
  dir.Write("OUTSIDE", "outside\r\n");
  files.Drives().Map('C', dir / "root");
  files.Open("C:\\..\\game\\readme", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.ReadLine(1), "inside");
  // Uses file number 2 because number 1 is still open from the read above.
  EXPECT_EQ(FatalMessage([&] { files.Open("C:\\..\\OUTSIDE", 2, FileMode::kInput, Sharing::kOrdinary); }),
            "File not found");
}

}  // namespace
}  // namespace files_test
