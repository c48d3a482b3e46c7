/*
 * Checks the packing of a host modification time into the DOS date and time words, and the
 * clamping of file sizes. Each row of the table pairs a host time, built from local calendar
 * fields, with the fields expected back; the test packs the time and unpacks the two words by
 * shifts and masks. Times outside the years the format can hold must come back as its first or
 * last stamp.
 */
#include "platform/dos/dos_find_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/host/local_time.h"

namespace {

std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative flag makes mktime work out for itself whether daylight saving time applies; a fixed
  // 0 would shift summer times by an hour where it is observed.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

struct StampCase {
  std::time_t modified;
  int year, month, day, hour, minute, second;  // as DOS keeps them
};

void PrintTo(const StampCase& c, std::ostream* os) {
  const std::optional<platform::LocalDateTime> local = platform::host::LocalTimeOf(c.modified);
  // A time that has no local form is printed as raw seconds, so that a failure message still
  // identifies the row.
  if (!local) {
    *os << c.modified << " s";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local->year, local->month, local->day, local->hour,
                local->minute, local->second);
  *os << text;
}

class PackedStamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(PackedStamps, PackLocalTimeAndClampToTheDosYears) {
  const StampCase& c = GetParam();
  platform::PackedDosStamp stamp = platform::PackDosStamp(c.modified);
  // The date word holds the year from 1980 in its top seven bits, then four bits of month and five
  // of day. 1997-12-25 is 17 * 512 + 12 * 32 + 25 = 9113.
  EXPECT_EQ(stamp.date >> 9, c.year - 1980);
  EXPECT_EQ((stamp.date >> 5) & 0x0F, c.month);
  EXPECT_EQ(stamp.date & 0x1F, c.day);
  EXPECT_EQ(stamp.time >> 11, c.hour);
  EXPECT_EQ((stamp.time >> 5) & 0x3F, c.minute);
  // Five bits cannot hold 59, so seconds are kept in halves: 59 is stored as 29 and reads back as
  // 58.
  EXPECT_EQ((stamp.time & 0x1F) * 2, c.second);
}

// Seven bits of year end at 1980 + 127 = 2107. Earlier and later times take the nearest end of the
// range, not a wrapped year; time 0 lies before 1980 in every time zone.
INSTANTIATE_TEST_SUITE_P(
    Table, PackedStamps,
    ::testing::Values(StampCase{Local(1997, 12, 25, 18, 5, 30), 1997, 12, 25, 18, 5, 30},
                      StampCase{Local(2003, 1, 4, 7, 9, 59), 2003, 1, 4, 7, 9, 58},  // two-second steps
                      StampCase{Local(1980, 1, 1, 0, 0, 0), 1980, 1, 1, 0, 0, 0},
                      StampCase{Local(2107, 12, 31, 23, 59, 59), 2107, 12, 31, 23, 59, 58},
                      StampCase{Local(1979, 12, 31, 23, 59, 59), 1980, 1, 1, 0, 0, 0},
                      StampCase{0, 1980, 1, 1, 0, 0, 0},
                      StampCase{Local(2108, 1, 1, 0, 0, 0), 2107, 12, 31, 23, 59, 58},
                      StampCase{Local(2400, 6, 1, 12, 0, 0), 2107, 12, 31, 23, 59, 58}));

TEST(DosFileSize, ClampsToThirtyTwoBits) {
  EXPECT_EQ(platform::DosFileSize(0), 0u);
  EXPECT_EQ(platform::DosFileSize(123), 123u);
  EXPECT_EQ(platform::DosFileSize(0xFFFFFFFFLL), 0xFFFFFFFFu);
  // One past the 32-bit limit: keeping only the low 32 bits would report this huge file as empty.
  EXPECT_EQ(platform::DosFileSize(0x100000000LL), 0xFFFFFFFFu);
  EXPECT_EQ(platform::DosFileSize(0x7FFFFFFFFFFFLL), 0xFFFFFFFFu);
}

}  // namespace
