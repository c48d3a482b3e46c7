/*
 * Exercises the DOS file search, mostly through modules::FindFirst and FindNext, over a real
 * temporary directory standing in for drive C. FindFirst fills a caller-owned record, and FindNext
 * reads that record to find its place and overwrites it with the next entry; a nonzero result ends
 * the search. The state thus travels in the record, which is why tests copy records, interleave
 * them and hand in records that hold no search. Small readers pick the name and attribute out of
 * the record, and SearchAll runs a whole search for the tests that only need its outcome.
 */
#include "modules/findfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

#include "platform/files/dos_errors.h"
#include "platform/dos/dos_find_data.h"
#include "platform/files/dos_names.h"
#include "tests/modules/dos_fixture.h"
#include "tests/support/system_traits.h"

namespace {

using dos_test::DosDrives;

// The name field has a fixed width and the name ends at its first NUL; without a NUL the whole
// field is returned. The record must have been filled by a search, since substr throws if it ends
// before the name field.
std::string NameIn(const std::string& record) {
  std::string field = record.substr(platform::find_data::kNameOffset, platform::find_data::kNameSize);
  return field.substr(0, field.find('\0'));
}

// The cast keeps attributes of 80h and above from turning negative where char is signed. The
// record must reach past the attribute's offset, because the index is not checked.
std::uint8_t AttributeIn(const std::string& record) {
  return static_cast<std::uint8_t>(record[platform::find_data::kAttributeOffset]);
}

// The span only views the record's bytes, so the string must outlive it and must not be changed in
// length meanwhile.
std::span<const std::uint8_t> Bytes(const std::string& record) {
  return {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()};
}

// Every name a search finds, in its order, and the result that ended it.
struct Found {
  // The value -1 stands for a result not yet set.
  std::int16_t first_result = -1;
  std::vector<std::string> names;
  // A name found twice keeps only its last record here, while the list of names shows both.
  std::map<std::string, std::string> records;  // by name
  // Equal to first_result when the search fails at once.
  std::int16_t last_result = -1;
};

// Takes the pattern by value so that callers can pass literals, while the search functions get a
// string variable of their own.
Found SearchAll(platform::DosServices& dos, std::string pattern) {
  Found found;
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(dos, pattern, record, result);
  found.first_result = result;
  // The names are read before FindNext, which overwrites the record with the following entry.
  while (result == 0) {
    found.names.push_back(NameIn(record));
    found.records[NameIn(record)] = record;
    modules::FindNext(dos, pattern, record, result);
  }
  found.last_result = result;
  return found;
}

// A game directory: data files, a hidden and a read-only one, a name DOS
// cannot see, and a sub-directory.
class GameDirectory : public DosDrives {
 protected:
  void SetUp() override {
    // The base class must run first: it creates the directory in which MakeFile works.
    DosDrives::SetUp();
    for (const char* name : {"player.dat", "m7.dat", "m12.dat", "maint.tmp", "README", "abc.txt", "longername.dat",
                             ".keep", "ro.dat", "node1.cfg"})
      MakeFile(name);
    MakeReadOnly("ro.dat");
    // The directory has to exist before its two files, since opening a file for writing does not
    // create its parent.
    MakeDirectory("DATA");
    MakeFile("DATA/umn.dat");
    MakeFile("DATA/dh.dat");
  }
};

// The names form a set, so the table says nothing about the order in which entries are found.
struct PatternCase {
  const char* pattern;
  std::int16_t first_result;
  std::set<std::string> names;
};

// Prints the pattern in quotes, so that the empty pattern can also be recognised in a failure
// message.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << '"' << c.pattern << '"'; }

class SearchPatterns : public GameDirectory, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(SearchPatterns, FindEveryMatchingEntryOnce) {
  const PatternCase& c = GetParam();
  Found found = SearchAll(Dos(), c.pattern);
  EXPECT_EQ(found.first_result, c.first_result);
  EXPECT_EQ(std::set<std::string>(found.names.begin(), found.names.end()), c.names);
  // The set above hides duplicates, so the plain count is compared as well.
  EXPECT_EQ(found.names.size(), c.names.size()) << "an entry found twice";
  // A search that failed at once ended with its first error, so only successful ones are expected
  // to run out of files.
  if (c.first_result == 0) {
    EXPECT_EQ(found.last_result, platform::dos_error::kNoMoreFiles);
  }
}

// The names are given as DOS shows them, in upper case. "M?.DAT" finds M7.DAT but not M12.DAT,
// since "?" stands for one character here, and "*" without a point finds only names without an
// extension. LONGERNAME.DAT is not found even under its own name, as ten characters do not fit a
// DOS name of eight. A missing file in an existing directory gives "file not found"; a missing
// directory, a file used as a directory or an absent drive gives "path not found".
INSTANTIATE_TEST_SUITE_P(
    Table, SearchPatterns,
    ::testing::Values(
        PatternCase{"*.*", 0,
                    {"PLAYER.DAT", "M7.DAT", "M12.DAT", "MAINT.TMP", "README", "ABC.TXT", ".KEEP", "RO.DAT",
                     "NODE1.CFG", "DATA"}},
        PatternCase{"*.DAT", 0, {"PLAYER.DAT", "M7.DAT", "M12.DAT", "RO.DAT"}},
        PatternCase{"m?.dat", 0, {"M7.DAT"}}, PatternCase{"M?.DAT", 0, {"M7.DAT"}},
        // A hidden name matches as the name after its ".".
        PatternCase{"*", 0, {"README", "DATA", ".KEEP"}}, PatternCase{"KEEP", 0, {".KEEP"}},
        PatternCase{"A*.*", 0, {"ABC.TXT"}},
        PatternCase{"README", 0, {"README"}}, PatternCase{"readme", 0, {"README"}},
        PatternCase{"C:\\*.DAT", 0, {"PLAYER.DAT", "M7.DAT", "M12.DAT", "RO.DAT"}},
        PatternCase{"C:*.TMP", 0, {"MAINT.TMP"}}, PatternCase{"\\NODE?.CFG", 0, {"NODE1.CFG"}},
        PatternCase{"DATA\\*.*", 0, {".", "..", "UMN.DAT", "DH.DAT"}},
        PatternCase{"c:\\data\\u*.*", 0, {"UMN.DAT"}}, PatternCase{"DATA/DH.DAT", 0, {"DH.DAT"}},
        PatternCase{"LONGERNAME.DAT", platform::dos_error::kFileNotFound, {}},
        PatternCase{"NOTHING.XYZ", platform::dos_error::kFileNotFound, {}},
        PatternCase{"DATA\\*.TXT", platform::dos_error::kFileNotFound, {}},
        PatternCase{"NOSUCH\\*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"PLAYER.DAT\\*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"A:\\*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"Q:\\*.*", platform::dos_error::kPathNotFound, {}},
        // A name part DOS cannot hold is no path: more than one point, or a
        // character DOS forbids in names.
        PatternCase{"*.*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"A.B.C", platform::dos_error::kPathNotFound, {}},
        PatternCase{"PLAYER.DAT.", platform::dos_error::kPathNotFound, {}},
        PatternCase{"DATA\\*.*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M\"7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M+7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M,7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"*;*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M=7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M<7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"M>7.DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"*.D|T", platform::dos_error::kPathNotFound, {}},
        PatternCase{"[*.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"*].*", platform::dos_error::kPathNotFound, {}},
        // A directory named by "." or ".." after it is that directory, or its
        // parent, as DOS reduces the path.
        PatternCase{"DATA\\.", 0, {"DATA"}}, PatternCase{"data\\.", 0, {"DATA"}},
        PatternCase{"DATA\\..", platform::dos_error::kFileNotFound, {}},
        PatternCase{"DATA\\.\\..", platform::dos_error::kFileNotFound, {}},
        PatternCase{"\\.", platform::dos_error::kFileNotFound, {}},
        PatternCase{"C:\\DATA\\.", 0, {"DATA"}},
        PatternCase{"NOSUCH\\.", platform::dos_error::kPathNotFound, {}},
        // Patterns that name no file are no path, as on DOS.
        PatternCase{"", platform::dos_error::kPathNotFound, {}},
        PatternCase{"C:", platform::dos_error::kPathNotFound, {}},
        PatternCase{"C:\\", platform::dos_error::kPathNotFound, {}},
        PatternCase{"DATA\\", platform::dos_error::kPathNotFound, {}},
        PatternCase{"..", platform::dos_error::kPathNotFound, {}},
        PatternCase{"\\..", platform::dos_error::kPathNotFound, {}},
        PatternCase{"C:..", platform::dos_error::kPathNotFound, {}},
        PatternCase{"C:\\..", platform::dos_error::kPathNotFound, {}},
        PatternCase{".KEEP", platform::dos_error::kPathNotFound, {}},
        PatternCase{".keep", platform::dos_error::kPathNotFound, {}},
        PatternCase{".*", platform::dos_error::kPathNotFound, {}},
        PatternCase{".DAT", platform::dos_error::kPathNotFound, {}},
        PatternCase{"DATA\\.*", platform::dos_error::kPathNotFound, {}},
        PatternCase{"C:\\DATA\\.KEEP", platform::dos_error::kPathNotFound, {}}));

// The patterns that name no file give "path not found" whatever the mask,
// from the root and from a sub-directory; the same patterns' neighbours that
// do name something are searched as usual.
struct NoFileCase {
  const char* pattern;
  // Entered before the search; "." stays in the root of drive C.
  const char* current_directory;
};

// Shows the directory as well, because the same pattern occurs in the table with different ones.
void PrintTo(const NoFileCase& c, std::ostream* os) { *os << '"' << c.pattern << "\" in " << c.current_directory; }

class PatternsNamingNoFile : public GameDirectory, public ::testing::WithParamInterface<NoFileCase> {};

TEST_P(PatternsNamingNoFile, AreNoPathForEveryAttributeMask) {
  // The cases that start in DATA and search SUB need this directory; without it they would fail
  // for the wrong reason, a missing path.
  MakeDirectory("DATA/SUB");
  Files().ChangeDirectory(GetParam().current_directory);
  // Goes through all 256 values of the attribute byte. The DOS service is called directly because
  // modules::FindFirst has no parameter for the mask.
  for (int mask = 0; mask <= 0xFF; ++mask) {
    const std::string pattern = GetParam().pattern;
    EXPECT_EQ(Dos().FindFirst(pattern.c_str(), static_cast<std::uint16_t>(mask)), platform::dos_error::kPathNotFound)
        << "mask " << mask;
    // The error is checked both as the returned value and as the one DOS remembers.
    EXPECT_EQ(Dos().ExtendedError(), platform::dos_error::kPathNotFound) << "mask " << mask;
  }
}

// Being in DATA does not help "\.." or "C:\..", which start from the root and so still point above
// it. A plain ".." is listed for the root only, because from DATA it finds an entry.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternsNamingNoFile,
    ::testing::Values(NoFileCase{"", "."}, NoFileCase{"", "DATA"}, NoFileCase{"C:", "."}, NoFileCase{"C:", "DATA"},
                      NoFileCase{"DATA\\", "."}, NoFileCase{"SUB\\", "DATA"}, NoFileCase{"..", "."},
                      NoFileCase{"\\..", "DATA"}, NoFileCase{"C:\\..", "DATA"}, NoFileCase{".KEEP", "."},
                      NoFileCase{".*", "."}, NoFileCase{".*", "DATA"}, NoFileCase{"..\\.KEEP", "DATA"},
                      NoFileCase{"SUB\\.*", "DATA"}));

// In a sub-directory the entries "." and ".." really exist, so these patterns find them under just
// those names. In the root the same ".." is no path.
TEST_F(GameDirectory, DotAndDotDotOutsideTheRootStillFindTheirEntries) {
  MakeDirectory("DATA/SUB");
  Files().ChangeDirectory("DATA");
  for (const char* pattern : {"..", "."}) {
    const Found found = SearchAll(Dos(), pattern);
    EXPECT_EQ(found.first_result, 0) << pattern;
    EXPECT_EQ(found.names, std::vector<std::string>{pattern});
  }
  // With a directory in front, ".." is reduced away: SUB\.. inside DATA becomes DATA itself, and
  // the entry bears that name instead of "..".
  EXPECT_EQ(SearchAll(Dos(), "SUB\\..").names, std::vector<std::string>{"DATA"});
}

// Host directories whose names DOS forbids: no path leads through them.
TEST_F(GameDirectory, DirectoryNamesDosCannotHoldAreNoPath) {
  MakeDirectory("a.b.c");
  // The file gives a search that wrongly entered the directory something to find.
  MakeFile("a.b.c/x.dat");
  MakeDirectory("x;y");
  MakeFile("x;y/x.dat");
  for (const char* pattern : {"A.B.C\\*.*", "a.b.c\\X.DAT", "X;Y\\*.*"}) {
    Found found = SearchAll(Dos(), pattern);
    EXPECT_EQ(found.first_result, platform::dos_error::kPathNotFound) << pattern;
  }
}

TEST_F(GameDirectory, DotAfterASubDirectoryOfASubDirectory) {
  MakeDirectory("DATA/SUB");
  // DATA\SUB\. reduces to DATA\SUB and finds the entry SUB in DATA. With ".." the path reduces to
  // DATA, which is found in the root.
  Found itself = SearchAll(Dos(), "DATA\\SUB\\.");
  EXPECT_EQ(itself.names, std::vector<std::string>{"SUB"});
  EXPECT_EQ(AttributeIn(itself.records["SUB"]), platform::dos_attribute::kDirectory);
  Found parent = SearchAll(Dos(), "DATA\\SUB\\..");
  EXPECT_EQ(parent.names, std::vector<std::string>{"DATA"});
  EXPECT_EQ(AttributeIn(parent.records["DATA"]), platform::dos_attribute::kDirectory);
}

// Two host files whose names differ only in case are one DOS name: the
// search lists it once, with the file first in byte order (the upper-case one).
TEST_F(GameDirectory, NameInTwoSpellingsIsListedOnce) {
  // On a host that ignores case the spellings below would all open the same file, and there would
  // be no duplicate to hide.
  SKIP_UNLESS_NAMES_ARE_CASE_SENSITIVE();
  // The sizes tell the spellings apart: player.dat has 0 bytes, PLAYER.DAT 5 and Player.Dat 9.
  // Upper-case letters come before lower-case ones in byte order, so 5 is the size to expect.
  MakeFile("PLAYER.DAT", 5);
  MakeFile("Player.Dat", 9);
  MakeFile("DATA/UMN.DAT", 7);
  for (const char* pattern : {"*.*", "PLAYER.DAT", "player.dat", "DATA\\U*.*"}) {
    Found found = SearchAll(Dos(), pattern);
    EXPECT_EQ(found.first_result, 0) << pattern;
    // Only the pattern for the sub-directory begins with "D", so its first letter selects the
    // expected name and, below, the expected size.
    const std::string name = pattern[0] == 'D' ? "UMN.DAT" : "PLAYER.DAT";
    EXPECT_EQ(std::count(found.names.begin(), found.names.end(), name), 1) << pattern;
    EXPECT_EQ(platform::ReadDoubleWord(Bytes(found.records[name]), platform::find_data::kSizeOffset),
              pattern[0] == 'D' ? 7u : 5u)
        << pattern;
  }
}

// Steps through the search by hand because the order matters here, and checks just the first two
// entries.
TEST_F(GameDirectory, SubDirectoryListsDotAndDotDotFirstAsDirectories) {
  std::string pattern = "DATA\\*.*";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(NameIn(record), ".");
  EXPECT_EQ(AttributeIn(record), platform::dos_attribute::kDirectory);
  modules::FindNext(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(NameIn(record), "..");
  EXPECT_EQ(AttributeIn(record), platform::dos_attribute::kDirectory);
}

TEST_F(GameDirectory, EntriesShowReadOnlyHiddenDirectoryArchive) {
  Found found = SearchAll(Dos(), "*.*");
  // The attribute bits add up: 20h is archive, 01h read-only and 02h hidden, so RO.DAT has 21h and
  // .KEEP has 22h. A directory has 10h alone, without the archive bit.
  EXPECT_EQ(AttributeIn(found.records["PLAYER.DAT"]), 0x20);
  EXPECT_EQ(AttributeIn(found.records["RO.DAT"]), 0x21);
  EXPECT_EQ(AttributeIn(found.records[".KEEP"]), 0x22);
  EXPECT_EQ(AttributeIn(found.records["DATA"]), 0x10);
}

TEST_F(GameDirectory, DirectoryEntriesHaveNoSize) {
  // The host gives a directory a size of its own; a DOS directory entry has none.
  for (const char* pattern : {"*.*", "DATA\\*.*"}) {
    Found found = SearchAll(Dos(), pattern);
    for (const auto& [name, record] : found.records) {
      // Tests the single bit, so a directory that also carried other attributes would still be
      // checked.
      if ((AttributeIn(record) & platform::dos_attribute::kDirectory) == 0) continue;
      EXPECT_EQ(platform::ReadDoubleWord(Bytes(record), platform::find_data::kSizeOffset), 0u) << pattern << " " << name;
    }
    // Makes sure that the loop met at least one directory; otherwise it could pass without having
    // checked a size.
    EXPECT_TRUE(found.records.contains(std::string(pattern) == "*.*" ? "DATA" : "..")) << pattern;
  }
}

// Uses the bare fixture, where m7.dat is the only file, so "*.*" must find it first.
TEST_F(DosDrives, RecordHoldsSizeStampAndNulEndedName) {
  MakeFile("m7.dat", 1234);
  SetModified("m7.dat", {1997, 12, 25, 18, 5, 30});
  std::string pattern = "*.*";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  // The name field starts at offset 30 and takes 13 bytes: eight characters, a point, three more
  // and the NUL. That makes 43.
  ASSERT_EQ(record.size(), 43u);
  auto bytes = Bytes(record);
  EXPECT_EQ(platform::ReadDoubleWord(bytes, 26), 1234u);
  // The time packs hours, minutes and half seconds: 18:05:30 gives 36864 + 160 + 15 = 37039.
  // Seconds are stored in steps of two, so the test uses an even number.
  EXPECT_EQ(platform::ReadWord(bytes, 22), (18 << 11) | (5 << 5) | 15);
  // The date counts years from 1980: 1997 gives 17, and 25 December makes 8704 + 384 + 25 = 9113.
  EXPECT_EQ(platform::ReadWord(bytes, 24), (17 << 9) | (12 << 5) | 25);
  // The explicit length of 7 brings the closing NUL into the comparison.
  EXPECT_EQ(record.substr(30, 7), std::string("M7.DAT\0", 7));
}

// The first size, 3 GiB, fits 32 bits only if they are unsigned. The second, 5 GiB, would show as
// 40000000h if its upper bits were simply dropped, so the largest value is expected instead.
TEST_F(DosDrives, SizesAboveThirtyTwoBitsShowTheLargest) {
  MakeFileOfSize("big.dat", 0xC0000000LL);
  MakeFileOfSize("huge.dat", 0x140000000LL);
  Found found = SearchAll(Dos(), "*.DAT");
  EXPECT_EQ(platform::ReadDoubleWord(Bytes(found.records["BIG.DAT"]), 26), 0xC0000000u);
  EXPECT_EQ(platform::ReadDoubleWord(Bytes(found.records["HUGE.DAT"]), 26), 0xFFFFFFFFu);
}

TEST_F(GameDirectory, PatternComesBackUnchanged) {
  // One pattern for each outcome: a file found, no such file and no such path.
  for (std::string pattern : {"*.DAT", "NOTHING.XYZ", "NOSUCH\\*.*"}) {
    const std::string before = pattern;
    std::string record;
    std::int16_t result = -1;
    modules::FindFirst(Dos(), pattern, record, result);
    EXPECT_EQ(pattern, before);
    // FindNext is called even where FindFirst failed, since the pattern must survive that as well.
    modules::FindNext(Dos(), pattern, record, result);
    EXPECT_EQ(pattern, before);
  }
}

TEST_F(GameDirectory, CallersTransferAreaStaysInForce) {
  std::array<char, 128> callers{};
  // The filler lets the last check notice a write anywhere in the 128 bytes.
  callers.fill('\x5A');
  Dos().SetDta(callers.data());
  std::string pattern = "*.DAT";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  // A search may use a transfer area of its own, but the caller's must be the current one again
  // when the call returns.
  EXPECT_EQ(Dos().GetDta(), callers.data());
  modules::FindNext(Dos(), pattern, record, result);
  EXPECT_EQ(Dos().GetDta(), callers.data());
  // The failing search is tried too, because an early return could skip putting the caller's area
  // back.
  pattern = "NOSUCH\\*.*";
  modules::FindFirst(Dos(), pattern, record, result);
  EXPECT_EQ(result, platform::dos_error::kPathNotFound);
  EXPECT_EQ(Dos().GetDta(), callers.data());
  EXPECT_TRUE(std::all_of(callers.begin(), callers.end(), [](char c) { return c == '\x5A'; }))
      << "the search wrote into the caller's transfer area";
}

TEST_F(GameDirectory, CopyOfRecordContinuesTheSameSearch) {
  std::string pattern = "*.DAT";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  // The copy is taken after the first entry, so both records stand at the same place in the
  // search.
  std::string copy = record;
  std::vector<std::string> from_record, from_copy;
  std::string other_pattern = "*.TMP";  // not used by FindNext
  // FindNext runs before the first test of the result, because the entry already in the record was
  // found by FindFirst and is not collected.
  for (modules::FindNext(Dos(), other_pattern, record, result); result == 0;
       modules::FindNext(Dos(), other_pattern, record, result))
    from_record.push_back(NameIn(record));
  for (modules::FindNext(Dos(), pattern, copy, result); result == 0; modules::FindNext(Dos(), pattern, copy, result))
    from_copy.push_back(NameIn(copy));
  // Four files match "*.DAT", and the first was found before the copy, which leaves three. Had the
  // pattern passed to FindNext counted, MAINT.TMP would be here instead.
  EXPECT_EQ(from_record.size(), 3u);
  EXPECT_EQ(from_record, from_copy);
  EXPECT_EQ(other_pattern, "*.TMP");
}

TEST_F(GameDirectory, TwoSearchesAtOnceKeepTheirOwnState) {
  std::string files = "*.DAT", data = "DATA\\*.*";
  std::string file_record, data_record;
  std::int16_t file_result = -1, data_result = -1;
  modules::FindFirst(Dos(), files, file_record, file_result);
  modules::FindFirst(Dos(), data, data_record, data_result);
  std::set<std::string> file_names, data_names;
  // The two searches take turns, one step each, so a position shared between them would mix up or
  // lose names. Each stops at its own end while the other may go on.
  while (file_result == 0 || data_result == 0) {
    if (file_result == 0) {
      file_names.insert(NameIn(file_record));
      modules::FindNext(Dos(), files, file_record, file_result);
    }
    if (data_result == 0) {
      data_names.insert(NameIn(data_record));
      modules::FindNext(Dos(), data, data_record, data_result);
    }
  }
  EXPECT_EQ(file_names, (std::set<std::string>{"PLAYER.DAT", "M7.DAT", "M12.DAT", "RO.DAT"}));
  EXPECT_EQ(data_names, (std::set<std::string>{".", "..", "UMN.DAT", "DH.DAT"}));
}

TEST_F(GameDirectory, RecordsThatHoldNoSearchEndAtOnce) {
  std::string pattern = "*.*";
  std::int16_t result = -1;
  // A record of the right length that no search has filled, as a caller might pass before any
  // FindFirst.
  std::string spaces(43, ' ');
  modules::FindNext(Dos(), pattern, spaces, result);
  EXPECT_EQ(result, platform::dos_error::kNoMoreFiles);
  std::string zeros(43, '\0');
  modules::FindNext(Dos(), pattern, zeros, result);
  EXPECT_EQ(result, platform::dos_error::kNoMoreFiles);
  // Five bytes cannot hold a search. The call must notice this without reading past them, and
  // leaves the string as it was.
  std::string short_record = "short";
  modules::FindNext(Dos(), pattern, short_record, result);
  EXPECT_EQ(result, platform::dos_error::kNoMoreFiles);
  EXPECT_EQ(short_record, "short");
}

// The state of a search is the caller's record: any number of searches run
// at once, none ends unasked, and one left unfinished costs nothing.
TEST_F(GameDirectory, ManySearchesAtOnceEachRunToItsEnd) {
  constexpr int kSearches = 100;
  std::vector<std::string> records(kSearches);
  std::vector<std::set<std::string>> names(kSearches);
  const std::set<std::string> all_files{"PLAYER.DAT", "M7.DAT", "M12.DAT", "RO.DAT"};
  const std::set<std::string> all_data{".", "..", "UMN.DAT", "DH.DAT"};
  std::string files = "*.DAT", data = "DATA\\*.*";
  std::int16_t result = -1;
  for (int i = 0; i < kSearches; ++i) {
    // Even numbers search the root and odd ones DATA, so neighbouring searches differ in both
    // directory and pattern.
    modules::FindFirst(Dos(), i % 2 == 0 ? files : data, records[i], result);
    ASSERT_EQ(result, 0) << i;
    names[i].insert(NameIn(records[i]));
  }
  std::string abandoned;  // thousands of searches begun and never continued
  for (int i = 0; i < 5000; ++i) modules::FindFirst(Dos(), files, abandoned, result);
  // The searches are finished in the reverse of the order they began, so none can rely on being
  // the latest. Each gets the pattern "*.DAT", even those in DATA, because the record alone
  // decides what is searched.
  for (int i = kSearches - 1; i >= 0; --i) {
    for (modules::FindNext(Dos(), files, records[i], result); result == 0;
         modules::FindNext(Dos(), files, records[i], result))
      names[i].insert(NameIn(records[i]));
    EXPECT_EQ(result, platform::dos_error::kNoMoreFiles) << i;
    EXPECT_EQ(names[i], i % 2 == 0 ? all_files : all_data) << "search " << i;
  }
}

TEST_F(GameDirectory, FileAddedDuringSearchNeitherRepeatsNorLosesOne) {
  std::string pattern = "*.DAT";
  std::string record;
  std::int16_t result = -1;
  std::vector<std::string> found;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  found.push_back(NameIn(record));
  // Created after the first entry was found, so a search that only counted entries would be thrown
  // off: with one more name in front, the same count points to an entry already seen.
  MakeFile("a.dat");  // sorts before everything
  MakeFile("zz.dat");
  for (modules::FindNext(Dos(), pattern, record, result); result == 0; modules::FindNext(Dos(), pattern, record, result))
    found.push_back(NameIn(record));
  // The set is compared with the list to reveal repeats. Whether the two new files turn up is left
  // open; only the four that were there from the start must all be found.
  std::set<std::string> once(found.begin(), found.end());
  EXPECT_EQ(once.size(), found.size()) << "an entry found twice";
  for (const char* name : {"PLAYER.DAT", "M7.DAT", "M12.DAT", "RO.DAT"}) EXPECT_TRUE(once.contains(name)) << name;
}

TEST_F(GameDirectory, FileRemovedDuringSearchIsPassedOver) {
  std::string pattern = "M*.DAT";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  ASSERT_EQ(result, 0);
  std::string first = NameIn(record);
  // Removes whichever of the two files has not been found yet, so the test does not depend on
  // their order. If M7.DAT came first, m12.dat goes, and nothing is left for FindNext.
  ASSERT_EQ(unlink(Host(first == "M7.DAT" ? "m12.dat" : "m7.dat").c_str()), 0);
  modules::FindNext(Dos(), pattern, record, result);
  EXPECT_EQ(result, platform::dos_error::kNoMoreFiles);
}

// The second failure has a different cause, so the test also shows that a new error replaces the
// remembered one.
TEST_F(GameDirectory, FailedSearchIsTheLastDosError) {
  std::string pattern = "NOSUCH\\*.*";
  std::string record;
  std::int16_t result = -1;
  modules::FindFirst(Dos(), pattern, record, result);
  EXPECT_EQ(Dos().ExtendedError(), platform::dos_error::kPathNotFound);
  pattern = "*.XYZ";
  modules::FindFirst(Dos(), pattern, record, result);
  EXPECT_EQ(Dos().ExtendedError(), platform::dos_error::kFileNotFound);
}

}  // namespace
