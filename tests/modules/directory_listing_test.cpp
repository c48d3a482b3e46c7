/*
 * Checks ListDirectory, which fills three arrays with the names, sizes and time stamps of the
 * files matching a pattern and hands back their count. The pattern also carries the outcome: it
 * becomes "Array to small", with a bell, when the files do not fit, and "DNR" when the drive does
 * not answer; otherwise it stays as it was. The tests fill the arrays with markers first, so that
 * a stray write can be seen. Further tests cover the stamp format, the order of the listing and
 * the bounds of BoundedArray.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "modules/findfile.h"
#include "modules/system.h"
#include "platform/console/console.h"
#include "platform/testing/virtual_console_device.h"
#include "tests/modules/dos_fixture.h"

namespace {

using dos_test::DosDrives;
using dos_test::LocalTime;
using modules::BoundedArray;

class DirectoryListing : public DosDrives {
 protected:
  // Arrays whose elements all start as markers, so that a write shows.
  struct Arrays {
    // The three upper bounds are separate so that a test can make any one of the arrays the
    // smallest.
    Arrays(int lower, int names_upper, int sizes_upper, int stamps_upper)
        : names(lower, names_upper), sizes(lower, sizes_upper), stamps(lower, stamps_upper) {
      for (int i = lower; i <= names_upper; ++i) names(i) = "unset";
      for (int i = lower; i <= sizes_upper; ++i) sizes(i) = -7;
      for (int i = lower; i <= stamps_upper; ++i) stamps(i) = "unset";
    }
    BoundedArray<std::string> names;
    BoundedArray<std::int32_t> sizes;
    BoundedArray<std::string> stamps;
  };

  // File number i is i bytes long, so a listed size can be checked against the listed name
  // whatever order the search returns.
  void MakeFiles(int how_many) {
    for (int i = 1; i <= how_many; ++i) MakeFile("m" + std::to_string(i) + ".dat", static_cast<std::size_t>(i));
  }

  void List(std::string& pattern, Arrays& arrays, std::int16_t& count) {
    modules::ListDirectory(console_, Dos(), pattern, arrays.names, arrays.sizes, arrays.stamps, count);
  }

  platform::VirtualConsoleDevice device_;
  platform::Console console_{device_};
};

// The count is the one expected back. When the arrays are too small it is one more than the
// entries that fit.
struct CapacityCase {
  const char* label;
  int lower, names_upper, sizes_upper, stamps_upper;
  int files;
  bool too_small;
  std::int16_t count;
};

void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.label; }

class ListingCapacity : public DirectoryListing, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(ListingCapacity, SmallestUpperBoundHoldsTheListing) {
  const CapacityCase& c = GetParam();
  MakeFiles(c.files);
  Arrays arrays(c.lower, c.names_upper, c.sizes_upper, c.stamps_upper);
  std::string pattern = "C:\\*.DAT";
  std::int16_t count = -5;
  List(pattern, arrays, count);
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(pattern, c.too_small ? "Array to small" : "C:\\*.DAT");
  EXPECT_EQ(device_.Bells(), c.too_small ? 1 : 0);
  // On overflow the count includes the file that did not fit: with bounds 10, 20 and 30 and eleven
  // files the count is 11, but only min(11, 10) = 10 entries are stored.
  const int stored = std::min<int>(count, std::min({c.names_upper, c.sizes_upper, c.stamps_upper}));
  for (int i = 1; i <= stored; ++i) {
    EXPECT_NE(arrays.names(i), "unset") << i;
    // "M7.DAT" without its first letter is read as 7, the size MakeFiles gave that file; this
    // shows that names and sizes stay in step.
    EXPECT_EQ(arrays.sizes(i), std::stoi(arrays.names(i).substr(1))) << "size of " << arrays.names(i);
    // Ten characters of date, two spaces and five of time.
    EXPECT_EQ(arrays.stamps(i).size(), 17u) << i;
  }
  // Element 0 and everything above the entries stored stay as they were.
  if (c.lower == 0) {
    EXPECT_EQ(arrays.names(0), "unset");
    EXPECT_EQ(arrays.sizes(0), -7);
    EXPECT_EQ(arrays.stamps(0), "unset");
  }
  for (int i = stored + 1; i <= c.names_upper; ++i) EXPECT_EQ(arrays.names(i), "unset") << i;
  for (int i = stored + 1; i <= c.sizes_upper; ++i) EXPECT_EQ(arrays.sizes(i), -7) << i;
  for (int i = stored + 1; i <= c.stamps_upper; ++i) EXPECT_EQ(arrays.stamps(i), "unset") << i;
}

// The listing stops at the first file that does not fit: nine files for two places give count 3,
// not 9. An upper bound of zero leaves no place at all, since entries start at 1, yet it is no
// error while there are no files.
INSTANTIATE_TEST_SUITE_P(
    Table, ListingCapacity,
    ::testing::Values(CapacityCase{"eleven_files_for_ten", 1, 10, 20, 30, 11, true, 11},
                      CapacityCase{"smallest_bound_last", 1, 30, 20, 10, 11, true, 11},
                      CapacityCase{"exactly_full", 1, 10, 20, 30, 10, false, 10},
                      CapacityCase{"room_to_spare", 0, 10, 10, 10, 3, false, 3},
                      CapacityCase{"upper_bounds_zero", 0, 0, 0, 0, 1, true, 1},
                      CapacityCase{"upper_bounds_zero_no_files", 0, 0, 0, 0, 0, false, 0},
                      CapacityCase{"many_files_stop_at_once", 1, 2, 2, 2, 9, true, 3}),
    [](const ::testing::TestParamInfo<CapacityCase>& param) { return std::string(param.param.label); });

struct StampCase {
  LocalTime modified;
  const char* stamp;
};

void PrintTo(const StampCase& c, std::ostream* os) {
  const LocalTime& t = c.modified;
  *os << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second;
}

class ListingStamps : public DirectoryListing, public ::testing::WithParamInterface<StampCase> {};

TEST_P(ListingStamps, ShowMonthDayYearSince1900AndHourMinute) {
  MakeFile("player.dat");
  SetModified("player.dat", GetParam().modified);
  Arrays arrays(1, 5, 5, 5);
  std::string pattern = "*.*";
  std::int16_t count = 0;
  List(pattern, arrays, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(arrays.stamps(1), GetParam().stamp);
}

// The year is printed as years since 1900, so 2003 shows as 103 and 2015 as 115. Seconds are
// dropped. A time before 1980, where DOS dates begin, shows as the first moment of 1980.
INSTANTIATE_TEST_SUITE_P(Table, ListingStamps,
                         ::testing::Values(StampCase{{1997, 12, 25, 18, 5, 30}, "  12/25/97  18:05"},
                                           StampCase{{2003, 1, 4, 7, 9, 58}, "   1/4/103  07:09"},
                                           StampCase{{1980, 1, 1, 0, 0, 0}, "    1/1/80  00:00"},
                                           StampCase{{2015, 6, 30, 16, 0, 0}, "  6/30/115  16:00"},
                                           StampCase{{2044, 11, 9, 23, 59, 58}, "  11/9/144  23:59"},
                                           StampCase{{1975, 5, 5, 5, 5, 5}, "    1/1/80  00:00"}));

// The arguments are a packed DOS date and time: years since 1980 from bit 9, month from bit 5, day
// below; hours from bit 11, minutes from bit 5, seconds halved below. Year 127 is thus 2107, shown
// as 207. Short dates are padded on the left to ten characters.
TEST(ListingStamp, TenCharacterDateWhateverItsLength) {
  // 12/31/207 is the longest date DOS can hold.
  EXPECT_EQ(modules::ListingStamp((127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29), " 12/31/207  23:59");
  EXPECT_EQ(modules::ListingStamp((0 << 9) | (1 << 5) | 1, (9 << 11) | (3 << 5)), "    1/1/80  09:03");
}

TEST_F(DirectoryListing, LeavesOutDirectoriesAndDotNamesKeepsReadOnlyFiles) {
  MakeDirectory("DATA");
  MakeDirectory("MAIL");
  MakeFile("DATA/umn.dat");
  MakeFile("ro.dat", 4);
  MakeReadOnly("ro.dat");
  MakeFile(".keep");
  MakeFile("player.dat", 123);
  Arrays arrays(1, 10, 10, 10);
  std::string pattern = "*.*";
  std::int16_t count = 0;
  List(pattern, arrays, count);
  ASSERT_EQ(count, 2);
  std::set<std::string> names{arrays.names(1), arrays.names(2)};
  EXPECT_EQ(names, (std::set<std::string>{"RO.DAT", "PLAYER.DAT"}));
  EXPECT_EQ(pattern, "*.*");

  // In a sub-directory "." and ".." are left out too.
  pattern = "DATA\\*.*";
  List(pattern, arrays, count);
  // "DATA" names drive D, which is not there.
  EXPECT_EQ(pattern, "DNR");
  pattern = "C:\\DATA\\*.*";
  List(pattern, arrays, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(arrays.names(1), "UMN.DAT");
}

TEST_F(DirectoryListing, FileOfTwoGigabytesOrMoreListsTheLargestSignedSize) {
  // 3,221,225,472 bytes do not fit a signed 32-bit size; cutting off the high bits would give a
  // negative number, so the size is held at the largest value.
  MakeFileOfSize("big.dat", 0xC0000000LL);
  Arrays arrays(1, 2, 2, 2);
  std::string pattern = "*.*";
  std::int16_t count = 0;
  List(pattern, arrays, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(arrays.sizes(1), 2147483647);
}

TEST_F(DirectoryListing, ListsInTheOrderTheSearchFindsThem) {
  MakeFiles(6);
  std::vector<std::string> searched;
  std::string pattern = "*.DAT";
  std::string record;
  std::int16_t result = -1;
  for (modules::FindFirst(Dos(), pattern, record, result); result == 0;
       modules::FindNext(Dos(), pattern, record, result))
    searched.push_back(record.substr(30, record.find('\0', 30) - 30));
  Arrays arrays(1, 6, 6, 6);
  std::int16_t count = 0;
  List(pattern, arrays, count);
  ASSERT_EQ(count, 6);
  std::vector<std::string> listed;
  for (int i = 1; i <= count; ++i) listed.push_back(arrays.names(i));
  // Compares with the search itself and not with a fixed list, because the order in which files
  // are found is not sorted by any rule the test could name.
  EXPECT_EQ(listed, searched);
}

// The count starts at 9 to show that it is set to 0, and the pattern stays as it was: finding
// nothing is not an error, even when the path does not exist.
TEST_F(DirectoryListing, OnlySubDirectoriesOrNoMatchOrNoPathListNothing) {
  MakeDirectory("DATA");
  MakeDirectory("MAIL");
  for (const char* text : {"*.*", "*.XYZ", "C:\\NOSUCH\\*.*"}) {
    Arrays arrays(1, 3, 3, 3);
    std::string pattern = text;
    std::int16_t count = 9;
    List(pattern, arrays, count);
    EXPECT_EQ(count, 0) << text;
    EXPECT_EQ(pattern, text);
    EXPECT_EQ(arrays.names(1), "unset");
  }
  EXPECT_EQ(device_.Bells(), 0);
}

// Here the count is left at its old value, so a caller must look at the pattern for "DNR" before
// using the count.
TEST_F(DirectoryListing, DriveThatDoesNotAnswerGivesDnrAndChangesNothing) {
  MakeFiles(2);
  for (const char* text : {"A:\\*.*", "a:*.*", "Q:\\*.*"}) {
    Arrays arrays(1, 3, 3, 3);
    std::string pattern = text;
    std::int16_t count = 7;
    List(pattern, arrays, count);
    EXPECT_EQ(pattern, "DNR") << text;
    EXPECT_EQ(count, 7) << text;
    EXPECT_EQ(arrays.names(1), "unset");
  }
  EXPECT_EQ(device_.Bells(), 0);
}

TEST_F(DirectoryListing, PatternWithoutDriveLetterChecksTheCurrentDrive) {
  MakeFiles(2);
  Arrays arrays(1, 3, 3, 3);
  std::string pattern = "*.DAT";
  std::int16_t count = 0;
  List(pattern, arrays, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pattern, "*.DAT");  // the drive check's rewrite does not reach the pattern

  // The same pattern now refers to drive A, which is not ready, so the outcome depends on the
  // current drive alone.
  Files().Drives().SetCurrentDrive('A');
  pattern = "*.DAT";
  count = 4;
  List(pattern, arrays, count);
  EXPECT_EQ(pattern, "DNR");
  EXPECT_EQ(count, 4);
}

// Unlike a drive that does not answer, an empty pattern sets the count to 0 and leaves the text
// empty, although there are files to find.
TEST_F(DirectoryListing, EmptyPatternChecksTheCurrentDriveAndListsNothing) {
  MakeFiles(2);
  Arrays arrays(1, 3, 3, 3);
  std::string pattern;
  std::int16_t count = 5;
  List(pattern, arrays, count);
  EXPECT_EQ(pattern, "");
  EXPECT_EQ(count, 0);
}

// Lower bounds 0 and 1 are accepted, and an index outside the bounds throws. The constructor
// refuses a lower bound of 2, an upper bound below the lower one, and 0 to 32767, which would be
// 32768 elements.
TEST(BoundedArray, KeepsItsBoundsAndRefusesOthers) {
  BoundedArray<int> from_zero(0, 3), from_one(1, 3);
  EXPECT_EQ(from_zero.Lower(), 0);
  EXPECT_EQ(from_one.Upper(), 3);
  from_zero(0) = 5;
  from_one(3) = 6;
  EXPECT_EQ(from_zero(0), 5);
  EXPECT_EQ(from_one(3), 6);
  EXPECT_THROW(from_one(0), std::out_of_range);
  EXPECT_THROW(from_zero(4), std::out_of_range);
  EXPECT_THROW(BoundedArray<int>(2, 5), std::invalid_argument);
  EXPECT_THROW(BoundedArray<int>(1, 0), std::invalid_argument);
  EXPECT_THROW(BoundedArray<int>(0, 32767), std::invalid_argument);
}

}  // namespace
