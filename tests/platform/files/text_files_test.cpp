// Text files: lines written with CR LF and integer lines in the number
// format, lines read back, and output files that appear complete or not at
// all.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/failing_operations.h"
#include "tests/support/files_fixture.h"
#include "tests/support/system_traits.h"

namespace files_test {
namespace {

using platform::FileMode;
using platform::Sharing;
using platform::HostCall;
using platform::host::Fault;

struct IntegerLineCase {
  long value;
  const char* bytes;
};

void PrintTo(const IntegerLineCase& c, std::ostream* os) { *os << c.value; }

class IntegerLines : public FilesFixture, public ::testing::WithParamInterface<IntegerLineCase> {};

// A number that is not negative gets a space where the minus sign would stand, and a further space
// follows the digits before CR LF. So 0 takes five bytes, as does -3.
TEST_P(IntegerLines, SignOrSpaceDigitsSpaceCrLf) {
  files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(1, GetParam().value);
  files.Close(1);
  EXPECT_EQ(dir.Read("umn.dat"), GetParam().bytes);
}

// The first case spells out its bytes as codes, the same as " 1 \r\n", to pin the format down
// exactly. The last two are the limits of a signed 16-bit number.
INSTANTIATE_TEST_SUITE_P(Table, IntegerLines,
                         ::testing::Values(IntegerLineCase{1, "\x20\x31\x20\x0D\x0A"}, IntegerLineCase{0, " 0 \r\n"},
                                           IntegerLineCase{-3, "-3 \r\n"}, IntegerLineCase{32767, " 32767 \r\n"},
                                           IntegerLineCase{-32768, "-32768 \r\n"}));

TEST_F(FilesFixture, LinesEndInCrLfAndOutputCutsTheOldFile) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.Write("node1.cfg", "a much longer old content that must go\r\n");
  files.Open("node1.cfg", 1, FileMode::kOutput, Sharing::kExclusive);
  files.WriteLine(1, "C:\\BBS\\DOOR.SYS");
  files.WriteLine(1, "");
  // 15 characters and CR LF make 17, and the empty line adds another CR LF, giving 19. Length must
  // count these bytes before the file is closed.
  EXPECT_EQ(files.Length(1), 19);
  files.Close(1);
  EXPECT_EQ(dir.Read("node1.cfg"), "C:\\BBS\\DOOR.SYS\r\n\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"node1.cfg"});
}

// An output file gets its name even if no line was written: the close alone has to produce it.
TEST_F(FilesFixture, CreatedEmptyAndClosedGivesAnEmptyFile) {
  files.Open("dh.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.Close(1);
  EXPECT_TRUE(dir.Exists("dh.dat"));
  EXPECT_EQ(dir.Read("dh.dat"), "");
}

// The refusal comes from Open, before any line could be written, and it must not leave a partly
// made file in the directory.
TEST_F(FilesFixture, ReadOnlyFileIsNotReplaced) {
  dir.Write("umn.dat", " 7 \r\n", 0444);
  EXPECT_EQ(FatalMessage([&] { files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary); }),
            "Path/File access error");
  EXPECT_EQ(dir.Read("umn.dat"), " 7 \r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"umn.dat"});
}

// Every write of a file that needs several fails in turn: the old file stays
// whole, and after CloseAll (what the fatal error report does) nothing is
// left beside it.
TEST_F(FilesFixture, FailureMidWriteLeavesTheOldFileIntact) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // 300 KB: written in pieces.
  failing_operations::FailEachWriteOfAWholeFile(
      dir, files, 300, [&](int failing) { host.FailCall(failing, Fault::kDiskFull, HostCall::kWrite); },
      [&] { host.ClearFailures(); });
}

// Only Close completes an output file. CloseAll drops the unfinished one, so the old content stays
// under the name and nothing else is left in the directory.
TEST_F(FilesFixture, UnfinishedOutputIsDiscardedByCloseAll) {
  dir.Write("node1.cfg", "old\r\n");
  files.Open("node1.cfg", 1, FileMode::kOutput, Sharing::kExclusive);
  files.WriteLine(1, "half of a configuration");
  files.CloseAll();
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(dir.Read("node1.cfg"), "old\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"node1.cfg"});
}

TEST_F(FilesFixture, FailedCloseKeepsTheFileOpenUntilCloseAll) {
  files.Open("umn.dat", 1, FileMode::kOutput, Sharing::kOrdinary);
  files.WriteIntegerLine(1, 1);
  // The fault hits the flush that Close performs before the file may take its name. The number
  // stays in use after the error, and CloseAll then discards the output, so umn.dat never appears.
  host.FailCall(1, Fault::kDeviceError, HostCall::kFlush);
  EXPECT_EQ(FatalMessage([&] { files.Close(1); }), "Device I/O error");
  EXPECT_TRUE(files.IsOpen(1));
  files.CloseAll();
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(FilesFixture, ReadLineTakesEachLineEnd) {
  // CR LF, LF and a lone CR each end a line. After "cr" the first CR ends that line because no LF
  // follows it; the next CR and its LF together end an empty line. The last line has no end at all
  // and is still returned, and only then is the file at its end.
  dir.Write("text.txt", "crlf\r\nlf\ncr\r\r\nlast");
  files.Open("text.txt", 1, FileMode::kInput, Sharing::kOrdinary);
  EXPECT_EQ(files.ReadLine(1), "crlf");
  EXPECT_EQ(files.ReadLine(1), "lf");
  EXPECT_EQ(files.ReadLine(1), "cr");
  EXPECT_EQ(files.ReadLine(1), "");
  EXPECT_FALSE(files.AtEnd(1));
  EXPECT_EQ(files.ReadLine(1), "last");
  EXPECT_TRUE(files.AtEnd(1));
  EXPECT_EQ(FatalMessage([&] { files.ReadLine(1); }), "Input past end");
}

// About 229 KB in lines of varying length, so line ends can fall anywhere relative to a buffer's
// edge. A CR LF pair split between two buffers must still count as one end, or an extra empty line
// would appear.
TEST_F(FilesFixture, LongInputIsReadAcrossBuffers) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "line " + std::to_string(i) + "\r\n";
  dir.Write("long.txt", content);
  files.Open("long.txt", 1, FileMode::kInput, Sharing::kOrdinary);
  // ASSERT stops at the first wrong line; one slip would otherwise make thousands of later lines
  // fail too.
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(files.ReadLine(1), "line " + std::to_string(i));
  EXPECT_TRUE(files.AtEnd(1));
}

// Unlike record and output mode, input mode must not create a missing file, so the directory is
// still empty afterwards.
TEST_F(FilesFixture, InputOfAMissingFileIsFileNotFound) {
  EXPECT_EQ(FatalMessage([&] { files.Open("node9.cfg", 1, FileMode::kInput, Sharing::kOrdinary); }),
            "File not found");
  EXPECT_EQ(files.LastDosError(), 2);
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace files_test
