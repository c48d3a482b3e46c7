// Record files: numbered records of a fixed length, read past the end as
// zero, the fallbacks of the open, and the atomic replacement that ends the
// maintenance pass.
#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/files_fixture.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;
using platform::HostCall;
using platform::host::Fault;
using Bytes = std::vector<std::uint8_t>;

// Bytes count up from first and wrap after 255: Filled(123, 232) runs from 232 to 255 and then
// from 0 to 98. Neighbouring bytes differ, so a read that is off by even one byte shows up in a
// comparison.
Bytes Filled(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class RecordFiles : public FilesFixture {
 protected:
  // The buffer starts out as 0xEE, so bytes that a read fails to fill cannot pass for the zeros
  // expected past the end of the file.
  Bytes Get(int number, std::int64_t record, std::size_t size = 123) {
    Bytes buffer(size, 0xEE);
    files.GetRecord(number, record, buffer);
    return buffer;
  }
};

TEST_F(RecordFiles, MissingFileIsCreatedEmpty) {
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_EQ(files.Length(1), 0);
  EXPECT_TRUE(files.Writable(1));
  files.Close(1);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
}

TEST_F(RecordFiles, RecordNStartsAtNMinusOneTimesLength) {
  const Bytes one = Filled(123, 0);
  const Bytes two = Filled(123, 100);
  dir.Write("player.dat", AsText(one) + AsText(two) + "tail");  // 250 bytes: two records and a part
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_EQ(files.Length(1), 250);
  EXPECT_EQ(Get(1, 1), one);
  EXPECT_EQ(Get(1, 2), two);
}

TEST_F(RecordFiles, BytesPastTheEndReadAsZero) {
  dir.Write("player.dat", AsText(Filled(123, 1)) + "tail");
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  // Record 2 covers bytes 123 to 245 but the file ends after 127, so four bytes come from the file
  // and the other 119 must be zero. Record 9 would start at byte 984, wholly past the end.
  Bytes partial(123, 0);
  partial[0] = 't', partial[1] = 'a', partial[2] = 'i', partial[3] = 'l';
  EXPECT_EQ(Get(1, 2), partial);
  EXPECT_EQ(Get(1, 9), Bytes(123, 0));
  EXPECT_EQ(files.Length(1), 127);  // reading grows nothing
}

TEST_F(RecordFiles, WritingGrowsTheFileAndLeavesAGapOfZeros) {
  files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.PutRecord(1, 3, Filled(123, 7));
  // Record 3 ends at 3 * 123 = 369, and Length has to say so while the file is still open.
  EXPECT_EQ(files.Length(1), 369);
  EXPECT_EQ(Get(1, 1), Bytes(123, 0));
  EXPECT_EQ(Get(1, 3), Filled(123, 7));
  // Writing backwards to record 1 leaves record 2 as the only gap, which must be 123 zero bytes
  // once the file is closed.
  files.PutRecord(1, 1, Filled(123, 9));
  files.Close(1);
  EXPECT_EQ(dir.Read("maint.tmp"), AsText(Filled(123, 9)) + std::string(123, '\0') + AsText(Filled(123, 7)));
}

// By the offset rule record 0 would start at byte -123. Reads and writes both refuse such numbers,
// and the final length shows that a refused write adds nothing.
TEST_F(RecordFiles, RecordNumberBelowOneIsBadRecordNumber) {
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  for (std::int64_t record : {0, -1, -32768}) {
    EXPECT_EQ(FatalMessage([&] { Get(1, record); }), "Bad record number") << record;
    EXPECT_EQ(FatalMessage([&] { files.PutRecord(1, record, Filled(123, 0)); }), "Bad record number") << record;
  }
  EXPECT_EQ(files.Length(1), 0);
}

// 40000 does not fit a signed 16-bit number, where it would turn into -25536. The record starts at
// 39999 * 123 = 4919877, so the offset needs more than 16 bits as well.
TEST_F(RecordFiles, RecordsBeyondSixteenBitsKeepTheirPlace) {
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.PutRecord(1, 40000, Filled(123, 3));
  EXPECT_EQ(files.Length(1), 40000LL * 123);
  EXPECT_EQ(Get(1, 40000), Filled(123, 3));
}

// Opening in record mode keeps the 246 bytes, so a caller that wants an empty file must call
// Truncate. The read afterwards must give zeros, not the old content.
TEST_F(RecordFiles, ExistingContentIsKeptAndTruncateEmptiesIt) {
  dir.Write("maint.tmp", std::string(246, 'x'));  // left behind by an interrupted pass
  files.Open("MAINT.TMP", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_EQ(files.Length(1), 246);
  files.Truncate(1);
  EXPECT_EQ(files.Length(1), 0);
  EXPECT_EQ(Get(1, 1), Bytes(123, 0));
}

TEST_F(RecordFiles, ReadOnlyFileOpensForReadingOnlyAndRefusesWrites) {
  dir.Write("player.dat", AsText(Filled(123, 5)), 0444);
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_FALSE(files.Writable(1));  // on the mode, so even for root
  EXPECT_EQ(Get(1, 1), Filled(123, 5));
  EXPECT_EQ(FatalMessage([&] { files.PutRecord(1, 1, Filled(123, 0)); }), "Path/File access error");
  EXPECT_EQ(FatalMessage([&] { files.Truncate(1); }), "Path/File access error");
  files.Close(1);
  EXPECT_EQ(dir.Read("player.dat"), AsText(Filled(123, 5)));
}

// The open tries read-write, then write-only, then read-only, and keeps the first that succeeds.
// Mode 0644 permits writing, so the refusals here come from the injected faults alone.
TEST_F(RecordFiles, OpenFallsBackToWriteOnlyThenReadOnly) {
  dir.Write("player.dat", "", 0644);
  host.FailCall(1, Fault::kNoAccess, HostCall::kOpen);  // read-write refused
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_TRUE(files.Writable(1));
  // Writable says nothing about reading: after the write-only fallback the file counts as
  // writable, yet a read is an access error.
  EXPECT_EQ(FatalMessage([&] { Get(1, 1); }), "Path/File access error");
  files.Close(1);
  host.FailCall(1, Fault::kWriteProtected, HostCall::kOpen, 2);  // read-write and write-only refused
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_FALSE(files.Writable(1));
}

// The caller must see why the create was refused, not that the file was missing. The failed open
// also leaves number 1 unused.
TEST_F(RecordFiles, MissingFileThatCannotBeCreatedFailsForTheCreatesReason) {
  host.FailCall(1, Fault::kNoAccess, HostCall::kOpen, 2);
  EXPECT_EQ(FatalMessage([&] { files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123); }),
            "Path/File access error");
  EXPECT_FALSE(files.IsOpen(1));
}

TEST_F(RecordFiles, NumbersAndModesAreChecked) {
  EXPECT_EQ(files.FreeFile(), 1);
  files.Open("a.dat", 1, FileMode::kRecord, Sharing::kOrdinary, 10);
  files.Open("b.dat", 3, FileMode::kRecord, Sharing::kOrdinary, 10);
  // FreeFile gives the lowest unused number: with 1 and 3 open that is 2, not 4.
  EXPECT_EQ(files.FreeFile(), 2);
  EXPECT_EQ(FatalMessage([&] { files.Open("c.dat", 1, FileMode::kRecord, Sharing::kOrdinary); }), "File already open");
  EXPECT_EQ(FatalMessage([&] { files.Open("c.dat", 256, FileMode::kRecord, Sharing::kOrdinary); }), "Bad file number");
  // Number 2 is within the range but not open, and gives the same message as 256, which is out of
  // range.
  EXPECT_EQ(FatalMessage([&] { files.Length(2); }), "Bad file number");
  EXPECT_EQ(FatalMessage([&] { files.ReadLine(1); }), "Bad file mode");
  EXPECT_EQ(FatalMessage([&] { files.WriteLine(1, "x"); }), "Bad file mode");
  // The records of this file are 10 bytes long, so 11 bytes are refused rather than cut or spilled
  // into the next record.
  EXPECT_EQ(FatalMessage([&] { files.PutRecord(1, 1, Filled(11, 0)); }), "Field overflow");
  files.Close(2);  // not open: no error
}

// File numbers run from 1 to 255. With all of them taken, closing 200 makes exactly that number
// available again.
TEST_F(RecordFiles, AllNumbersInUseIsTooManyFiles) {
  for (int number = 1; number <= 255; ++number) {
    files.Open("f" + std::to_string(number), number, FileMode::kRecord, Sharing::kOrdinary, 1);
  }
  EXPECT_EQ(FatalMessage([&] { (void)files.FreeFile(); }), "Too many files");
  files.Close(200);
  EXPECT_EQ(files.FreeFile(), 200);
  files.CloseAll();
  EXPECT_EQ(files.FreeFile(), 1);
}

TEST_F(RecordFiles, ExclusiveFileGathersConsecutiveRecordsIntoFewWrites) {
  files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  // Counted after the open, so the difference covers only the records and the close. The 1000
  // records make 123000 bytes, which may take at most three writes instead of one for each record.
  const int writes = host.Calls(HostCall::kWrite);
  std::string expected;
  for (int record = 1; record <= 1000; ++record) {
    const Bytes bytes = Filled(123, static_cast<std::uint8_t>(record));
    files.PutRecord(1, record, bytes);
    expected += AsText(bytes);
  }
  EXPECT_EQ(files.Length(1), 123000);
  files.Close(1);
  EXPECT_LE(host.Calls(HostCall::kWrite) - writes, 3);
  EXPECT_EQ(dir.Read("maint.tmp"), expected);
}

TEST_F(RecordFiles, ExclusiveFileReadsBackWhatWasWritten) {
  dir.Write("player.dat", AsText(Filled(123, 1)) + AsText(Filled(123, 2)));
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_EQ(Get(1, 2), Filled(123, 2));  // the window now holds both records
  // The write must also show in later reads of the window, which was filled before it and still
  // held the old record 2.
  files.PutRecord(1, 2, Filled(123, 50));
  EXPECT_EQ(Get(1, 2), Filled(123, 50));
  // The file held two records, so writing record 5 leaves 3 and 4 as a gap that reads as zero, and
  // moves the end to 5 * 123 = 615.
  files.PutRecord(1, 5, Filled(123, 60));
  EXPECT_EQ(Get(1, 4), Bytes(123, 0));
  EXPECT_EQ(Get(1, 5), Filled(123, 60));
  EXPECT_EQ(Get(1, 1), Filled(123, 1));
  EXPECT_EQ(files.Length(1), 615);
}

// A record written but not yet on disk, then a read elsewhere that fills the
// read-ahead from the disk over the written record's place: reading that
// record must give what was written, not the disk's older bytes.
TEST_F(RecordFiles, ExclusiveFileReadsBackARecordWrittenBeforeTheReadAhead) {
  dir.Write("player.dat", AsText(Filled(123, 1)) + AsText(Filled(123, 2)) + AsText(Filled(123, 3)));
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.PutRecord(1, 2, Filled(123, 50));
  EXPECT_EQ(Get(1, 1), Filled(123, 1));
  EXPECT_EQ(Get(1, 2), Filled(123, 50));
  EXPECT_EQ(Get(1, 3), Filled(123, 3));
  files.Close(1);
  EXPECT_EQ(dir.Read("player.dat"), AsText(Filled(123, 1)) + AsText(Filled(123, 50)) + AsText(Filled(123, 3)));
}

// The content is checked while the file is still open, with no close to push the record out. An
// exclusive file may hold records back; an ordinary one may not.
TEST_F(RecordFiles, OrdinaryFileWritesEachRecordAtOnce) {
  files.Open("shared.dat", 1, FileMode::kRecord, Sharing::kOrdinary, 4);
  files.PutRecord(1, 1, Bytes{'a', 'b', 'c', 'd'});
  EXPECT_EQ(dir.Read("shared.dat"), "abcd");  // another program may read it meanwhile
}

// For record files CloseAll writes out what is still held back, unlike output files, whose
// unfinished content it discards.
TEST_F(RecordFiles, CloseAllKeepsRecordsWritten) {
  files.Open("maint.tmp", 1, FileMode::kRecord, Sharing::kExclusive, 4);
  files.PutRecord(1, 1, Bytes{'a', 'b', 'c', 'd'});
  files.CloseAll();
  EXPECT_EQ(dir.Read("maint.tmp"), "abcd");
}

TEST_F(RecordFiles, ReplaceFilePutsTheSourceUnderTheTargetsName) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.Write("player.dat", "old records");
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  files.Open("maint.tmp", 2, FileMode::kRecord, Sharing::kExclusive, 123);
  files.PutRecord(2, 1, Filled(123, 1));
  const int syncs = host.Calls(HostCall::kFlush);
  const int directory_syncs = host.Calls(HostCall::kFlushDirectory);
  // The first number is the source and the second the target. Both files are closed by the call,
  // and the name maint.tmp disappears because the file is renamed, not copied.
  files.ReplaceFile(2, 1);
  EXPECT_GE(host.Calls(HostCall::kFlush), syncs + 1);                              // the file,
  EXPECT_GE(host.Calls(HostCall::kFlushDirectory), directory_syncs + 1);  // then its directory
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
  EXPECT_EQ(dir.Read("player.dat"), AsText(Filled(123, 1)));
}

// The two faults strike at different stages: the flush before the new content is secured, the
// rename when only the name is left to change. After either one the target must still hold its old
// records.
TEST_F(RecordFiles, FailedReplaceLeavesBothFilesAsTheyWere) {
  for (HostCall failing : {HostCall::kFlush, HostCall::kRename}) {
    dir.Write("player.dat", "old records");
    files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
    files.Open("maint.tmp", 2, FileMode::kRecord, Sharing::kExclusive, 123);
    files.PutRecord(2, 1, Filled(123, 1));
    host.FailCall(1, Fault::kDeviceError, failing);
    EXPECT_EQ(FatalMessage([&] { files.ReplaceFile(2, 1); }), "Device I/O error");
    // Both numbers must be free before the next round opens them again. The record put into
    // maint.tmp has to survive the failed replacement and be on disk after this call.
    files.CloseAll();
    EXPECT_EQ(dir.Read("player.dat"), "old records");
    EXPECT_EQ(dir.Read("maint.tmp"), AsText(Filled(123, 1)));
  }
}

}  // namespace
}  // namespace files_test
