// The sharing locks between processes, the README's convention of
// open-file-description locks: a game node (the node_standin program)
// against the services, both ways.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>

#include "tests/platform/host/posix/posix_files_fixture.h"
#include "node_process.h"  // the system's own, tests/support/<system>/

namespace posix_test {
namespace {

using files_test::FatalMessage;
using files_test::NodeProcess;
using platform::FileMode;
using platform::Sharing;

// A row where the node takes its lock first and the services then try to open the same file.
struct NodeFirstCase {
  const char* label;
  // Handed to the node program as an argument, so it is a word here and not a Sharing value.
  const char* node_sharing;
  FileMode mode;
  Sharing sharing;
  const char* message;  // "(none)" where both may hold the file
};

void PrintTo(const NodeFirstCase& c, std::ostream* os) { *os << c.label; }

// The fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NodeHoldsTheFile : public PosixFilesFixture, public ::testing::WithParamInterface<NodeFirstCase> {};

TEST_P(NodeHoldsTheFile, ServicesOpenIsRefusedOnAConflict) {
  const NodeFirstCase& c = GetParam();
  // The length is twice the 123 given to Open below. The exact content matters for the output
  // rows, where a refused open must not have emptied the file.
  const std::string content(246, 'r');
  dir.Write("player.dat", content);
  NodeProcess node(NODE_STANDIN, dir / "player.dat", c.node_sharing);
  // The open means something only once the node holds its lock, so the test stops here if it does
  // not.
  ASSERT_EQ(node.Answer(), "locked");
  // The name is given in capitals although the file is in small letters, so the services have to
  // find the existing file; the directory check below would show a second one.
  EXPECT_EQ(FatalMessage([&] { files.Open("PLAYER.DAT", 1, c.mode, c.sharing, 123); }), c.message);
  if (std::string(c.message) == "Permission denied") {
    EXPECT_EQ(files.LastDosError(), 32);
  }
  // Closing comes before the checks, so they also catch anything that a close would write or leave
  // behind in the directory.
  files.CloseAll();
  EXPECT_EQ(dir.Read("player.dat"), content);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"player.dat"});
  EXPECT_EQ(node.Release(), 0);
}

// The pairs that get through are those where both sides are ordinary. Exclusive on either side is
// enough for a refusal, whether the services read or write.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeHoldsTheFile,
    ::testing::Values(
        NodeFirstCase{"exclusive node, exclusive record", "exclusive", FileMode::kRecord, Sharing::kExclusive,
                      "Permission denied"},
        NodeFirstCase{"exclusive node, ordinary record", "exclusive", FileMode::kRecord, Sharing::kOrdinary,
                      "Permission denied"},
        NodeFirstCase{"exclusive node, ordinary input", "exclusive", FileMode::kInput, Sharing::kOrdinary,
                      "Permission denied"},
        NodeFirstCase{"exclusive node, output", "exclusive", FileMode::kOutput, Sharing::kOrdinary,
                      "Permission denied"},
        NodeFirstCase{"ordinary node, exclusive record", "ordinary", FileMode::kRecord, Sharing::kExclusive,
                      "Permission denied"},
        NodeFirstCase{"ordinary node, exclusive output", "ordinary", FileMode::kOutput, Sharing::kExclusive,
                      "Permission denied"},
        NodeFirstCase{"ordinary node, ordinary record", "ordinary", FileMode::kRecord, Sharing::kOrdinary, "(none)"},
        NodeFirstCase{"ordinary node, ordinary input", "ordinary", FileMode::kInput, Sharing::kOrdinary, "(none)"}));

// Only m8.dat is held, yet the pattern also matches the free m7.dat. Kill must therefore find the
// conflict before it removes the first match, or a refused command would leave half its work done.
TEST_F(PosixFilesFixture, HeldFileCanBeNeitherDeletedNorRenamed) {
  dir.MakeDirectory("MAIL");
  dir.Write("MAIL/m7.dat", "mail");
  dir.Write("MAIL/m8.dat", "mail");
  NodeProcess node(NODE_STANDIN, dir / "MAIL/m8.dat", "ordinary");
  ASSERT_EQ(node.Answer(), "locked");
  files.ChangeDirectory("MAIL");
  EXPECT_EQ(FatalMessage([&] { files.Kill("*.*"); }), "Permission denied");
  EXPECT_EQ(dir.Names("MAIL"), (std::vector<std::string>{"m7.dat", "m8.dat"}));  // refused before any delete
  EXPECT_EQ(FatalMessage([&] { files.Rename("m8.dat", "m9.dat"); }), "Permission denied");
  EXPECT_EQ(node.Release(), 0);
  // The same command now succeeds, which shows that the node's lock alone was what stopped it.
  files.Kill("*.*");
  EXPECT_TRUE(dir.Names("MAIL").empty());
}

struct ServicesFirstCase {
  const char* label;
  FileMode mode;
  Sharing sharing;
  const char* node_sharing;
  // What the node reports of its own attempt, "locked" or "refused"; the expected exit status is
  // derived from it.
  const char* answer;
};

void PrintTo(const ServicesFirstCase& c, std::ostream* os) { *os << c.label; }

class ServicesHoldTheFile : public PosixFilesFixture, public ::testing::WithParamInterface<ServicesFirstCase> {};

TEST_P(ServicesHoldTheFile, NodeIsRefusedOnAConflict) {
  const ServicesFirstCase& c = GetParam();
  dir.Write("player.dat", "records");
  files.Open("player.dat", 1, c.mode, c.sharing, 123);
  // The node starts after Open has returned and while the file is still open, so it is the node
  // that meets an existing lock.
  NodeProcess node(NODE_STANDIN, dir / "player.dat", c.node_sharing);
  EXPECT_EQ(node.Answer(), c.answer);
  // The node's exit status must agree with its answer: 0 where it got the lock, 1 where it was
  // refused.
  EXPECT_EQ(node.Release(), std::string(c.answer) == "locked" ? 0 : 1);
}

// The mirror of the first table: only ordinary against ordinary lets the node in. The last row
// shows that even an open for input keeps an exclusive node out.
INSTANTIATE_TEST_SUITE_P(
    Table, ServicesHoldTheFile,
    ::testing::Values(
        ServicesFirstCase{"exclusive record, ordinary node", FileMode::kRecord, Sharing::kExclusive, "ordinary",
                          "refused"},
        ServicesFirstCase{"exclusive record, exclusive node", FileMode::kRecord, Sharing::kExclusive, "exclusive",
                          "refused"},
        ServicesFirstCase{"ordinary record, exclusive node", FileMode::kRecord, Sharing::kOrdinary, "exclusive",
                          "refused"},
        ServicesFirstCase{"ordinary record, ordinary node", FileMode::kRecord, Sharing::kOrdinary, "ordinary",
                          "locked"},
        ServicesFirstCase{"exclusive output, ordinary node", FileMode::kOutput, Sharing::kExclusive, "ordinary",
                          "refused"},
        ServicesFirstCase{"ordinary input, exclusive node", FileMode::kInput, Sharing::kOrdinary, "exclusive",
                          "refused"}));

// The node asks for an exclusive lock, which any lock left over from the output would refuse, so
// "locked" proves that Close let go of the file it put in place.
TEST_F(PosixFilesFixture, OutputPutInPlaceIsHeldUntilClosedThenFree) {
  dir.Write("node1.cfg", "old\r\n");
  files.Open("node1.cfg", 1, FileMode::kOutput, Sharing::kExclusive);
  files.WriteLine(1, "new");
  files.Close(1);
  NodeProcess node(NODE_STANDIN, dir / "node1.cfg", "exclusive");
  EXPECT_EQ(node.Answer(), "locked");
}

// A node creates the name while the output is written and holds it, even
// only to read: replacing it is a write all the same, as at the open.
struct NodeCreatesCase {
  const char* label;
  Sharing sharing;
  const char* node_sharing;
};

void PrintTo(const NodeCreatesCase& c, std::ostream* os) { *os << c.label; }

class NodeCreatesTheFile : public PosixFilesFixture, public ::testing::WithParamInterface<NodeCreatesCase> {};

// The order matters: the output is opened while the name is still free, and the node's file
// appears only afterwards. The conflict therefore cannot show at Open and has to be found by
// Close.
TEST_P(NodeCreatesTheFile, WhileOutputIsWrittenItIsNotReplaced) {
  const NodeCreatesCase& c = GetParam();
  files.Open("node1.cfg", 1, FileMode::kOutput, c.sharing);
  files.WriteLine(1, "ours");
  dir.Write("node1.cfg", "the node's");
  NodeProcess node(NODE_STANDIN, dir / "node1.cfg", c.node_sharing);
  ASSERT_EQ(node.Answer(), "locked");
  EXPECT_EQ(FatalMessage([&] { files.Close(1); }), "Permission denied");
  // After the refused Close this must leave nothing of the output behind: the directory holds just
  // the node's file, with the node's text.
  files.CloseAll();
  EXPECT_EQ(dir.Read("node1.cfg"), "the node's");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"node1.cfg"});
  EXPECT_EQ(node.Release(), 0);
}

// Ordinary against ordinary is refused here, unlike in the tables above, because putting the
// output in place would replace a file that the node holds.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeCreatesTheFile,
    ::testing::Values(NodeCreatesCase{"exclusive output, exclusive node", Sharing::kExclusive, "exclusive"},
                      NodeCreatesCase{"ordinary output, ordinary node", Sharing::kOrdinary, "ordinary"}));

// Open-file-description locks belong to the open and not to the process, so two opens in one
// process conflict. Traditional fcntl record locks would let both through, as a process does not
// conflict with itself.
TEST_F(PosixFilesFixture, TwoOpensInOneProcessConflictToo) {
  // A second set of services on the same host object and directory. It opens under number 1 as
  // well, so the refusal comes from the file's lock and not from a number in use.
  platform::FileServices other(host, dir.Path());
  files.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123);
  EXPECT_EQ(FatalMessage([&] { other.Open("player.dat", 1, FileMode::kRecord, Sharing::kExclusive, 123); }),
            "Permission denied");
  // The same holds within one set of services: number 2 is a different number, but the file is
  // still held exclusively through number 1.
  EXPECT_EQ(FatalMessage([&] { files.Open("player.dat", 2, FileMode::kInput, Sharing::kOrdinary); }),
            "Permission denied");
}

}  // namespace
}  // namespace posix_test
