// The maintenance pass over player.dat: which players stay, age, lose their
// slot or keep it blanked, and which mail goes, in both variants.
#include <gtest/gtest.h>

#include <map>

#include "app/game/maintenance_pass.h"
#include "platform/core/fatal_error.h"
#include "platform/files/file_services.h"
#include "platform/files/record_buffers.h"
#include "platform/testing/fault_injecting_host.h"
#include "tests/app/game/game_directory.h"
#include "tests/support/system_traits.h"

namespace {

using game_test::Player;

// A record expected in the new player.dat: the player as written, with the
// idle days it must now hold, and whether its names were blanked.
struct Kept {
  // Its mail file number must fit the file name check as well: the record and m<number>.dat belong
  // together through it.
  Player player;
  // Replaces the player's own idle_days when the expected bytes are built, so a row states the
  // result outright, wrapped values included.
  std::int16_t idle_days;
  bool blanked = false;
};

// One row of the table. The order of players matters twice: a flag before or after the first
// removal takes a different path through the pass, and the expected records are compared byte for
// byte in sequence.
struct PassCase {
  const char* name;
  app::game::MaintenancePass pass;
  std::vector<Player> players;
  std::vector<Kept> expected;
  std::set<std::string> mail_left;  // MAIL after the pass; before it every player has a mail file
};

// googletest finds this by argument-dependent lookup and prints the row's name instead of a dump
// of the struct's bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Builds the whole file the pass must leave. Each player is copied before the new idle days go in,
// so the shared constants stay as they are and still serve as input.
std::string ExpectedBytes(const std::vector<Kept>& kept) {
  std::string bytes;
  for (const Kept& k : kept) {
    Player aged = k.player;
    aged.idle_days = k.idle_days;
    const auto r = game_test::RecordBytes(aged, k.blanked);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

constexpr app::game::MaintenancePass kMenu = app::game::kInteractivePass;
constexpr app::game::MaintenancePass kCron = app::game::kUnattendedPass;

// The fields are the mail file number, the idle days and the flag. The ages stand at the limits:
// one more day makes 7, which the menu pass removes, 13, which the unattended pass still keeps,
// and 14, which it removes.
const Player kFresh{1, 0}, kSixDays{2, 6}, kTwelve{3, 12}, kThirteen{4, 13};
// The edge values: both spellings of the flag, the largest 16-bit age, which wraps when a day is
// added, and a negative age, which merely moves towards zero.
const Player kFlagged{5, 0, 'Y'}, kLowerFlag{6, 0, 'y'}, kMaxIdle{7, 32767}, kNegative{8, -5};

// The unattended rows leave the mail of removed players in place: m4.dat stays although 13 + 1 =
// 14 costs its player the record. The menu rows delete it. With a flagged record present, a
// removed player keeps his position with blanked names, so the records after him do not move up.
const PassCase kPassCases[] = {
    {"MenuRemovesThePlayerReachingSevenDays", kMenu,
     {kFresh, kSixDays, kTwelve, kNegative},
     {{kFresh, 1}, {kNegative, -4}},
     {"m1.dat", "m8.dat"}},
    {"UnattendedKeepsHimAndHisMail", kCron,
     {kFresh, kSixDays, kTwelve, kThirteen},
     {{kFresh, 1}, {kSixDays, 7}, {kTwelve, 13}},
     {"m1.dat", "m2.dat", "m3.dat", "m4.dat"}},
    {"OneFlaggedRecordKeepsEverySlotBlanked", kMenu,
     {kSixDays, kFresh, kTwelve, kFlagged},
     {{kSixDays, 7, true}, {kFresh, 1}, {kTwelve, 13, true}, {kFlagged, 1}},
     {"m1.dat", "m5.dat"}},
    {"UnattendedKeepsSlotsToo", kCron,
     {kThirteen, kFlagged, kFresh},
     {{kThirteen, 14, true}, {kFlagged, 1}, {kFresh, 1}},
     {"m1.dat", "m4.dat", "m5.dat"}},
    {"FlagBeforeAnyRemovalKeepsEverySlotToo", kMenu,
     {kFlagged, kSixDays, kFresh, kTwelve},
     {{kFlagged, 1}, {kSixDays, 7, true}, {kFresh, 1}, {kTwelve, 13, true}},
     {"m1.dat", "m5.dat"}},
    {"LowerCaseYKeepsNoSlot", kMenu,
     {kSixDays, kLowerFlag},
     {{kLowerFlag, 1}},
     {"m6.dat"}},
    {"IdleDaysWrapAndThePlayerStays", kMenu,
     {kMaxIdle, kSixDays},
     {{kMaxIdle, -32768}},
     {"m7.dat"}},
    {"EveryPlayerRemoved", kMenu,
     {kSixDays, kTwelve},
     {},
     {}},
    {"NoPlayers", kMenu, {}, {}, {}},
};

class PassTable : public ::testing::TestWithParam<PassCase> {
 protected:
  // googletest builds a new fixture for each row, so no row sees the files of another.
  game_test::GameDirectory dir;
};

TEST_P(PassTable, NewPlayerFileAndMail) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const PassCase& c = GetParam();
  dir.WritePlayers(c.players);
  // Every player gets mail, so a name absent afterwards was deleted by the pass and not simply
  // never there.
  for (const Player& p : c.players) dir.WriteMail(p.mail_file_no);
  {
    // The inner scope ends the file services before the checks below read the directory.
    platform::FileServices files;
    app::game::RunMaintenancePass(files, c.pass);
  }
  // Comparing whole files covers order, ages, blanked names and untouched fields at once, and a
  // surplus record fails too.
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), ExpectedBytes(c.expected));
  EXPECT_EQ(dir.Mail(), c.mail_left);
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "MAIL", "player.dat"}))
      << "maint.tmp has become player.dat";
}

// The row names become part of the test names, for which googletest wants unique names made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, PassTable, ::testing::ValuesIn(kPassCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class Pass : public ::testing::Test {
 protected:
  // The file services live only for this call, so a test that reads the directory after Run sees
  // what a finished program leaves behind.
  void Run(const app::game::MaintenancePass& pass) {
    platform::FileServices files;
    app::game::RunMaintenancePass(files, pass);
  }
  game_test::GameDirectory dir;
};

// No player file is laid out, yet the pass must end normally: an exception leaving Run would fail
// the test.
TEST_F(Pass, MissingPlayerFileBecomesAnEmptyOne) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  Run(kMenu);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), "");
}

TEST_F(Pass, TrailingPartialRecordIsDropped) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // Two records of 123 bytes make 246, and the four bytes of TAIL are too few for a third.
  game_test::WriteFile(dir / "player.dat", game_test::Bytes({kFresh, kTwelve}) + "TAIL");  // 250 bytes: 2 records
  Run(kCron);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), ExpectedBytes({{kFresh, 1}, {kTwelve, 13}}));
}

TEST_F(Pass, StaleMaintTmpAddsNothing) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  dir.WritePlayers({kFresh});
  // The leftover is longer than the new file on purpose. Three records are 369 bytes and the
  // result is 123, so appending to the old contents or overwriting them without truncation would
  // leave extra records.
  dir.WritePlayers({kTwelve, kTwelve, kTwelve}, "maint.tmp");
  Run(kCron);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), ExpectedBytes({{kFresh, 1}}));
  EXPECT_FALSE(game_test::fs::exists(dir / "maint.tmp"));
}

TEST_F(Pass, DeletedSlotKeepsAgingAndItsMailIsDeletedAgain) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // At 20 days he is far beyond the limit of 7, so the pass treats him as removed once more and
  // ages him to 21.
  const Player blanked_before{9, 20};
  std::string bytes;
  // Blanking changes the names alone. The number 9 stays in the record, and through it the pass
  // still reaches m9.dat.
  const auto slot = game_test::RecordBytes(blanked_before, true);
  bytes.append(slot.begin(), slot.end());
  // The flagged record is what keeps the blanked slot; without one in the file, the slot would be
  // dropped.
  bytes += game_test::Bytes({kFlagged});
  game_test::WriteFile(dir / "player.dat", bytes);
  dir.WriteMail(9);  // a new player's mail under the old number goes too
  Run(kMenu);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), ExpectedBytes({{blanked_before, 21, true}, {kFlagged, 1}}));
  EXPECT_EQ(dir.Mail(), std::set<std::string>{});
}

TEST_F(Pass, MissingMailFileIsNoError) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // Player 2 reaches seven days and is removed, but m2.dat was never written, so the deletion
  // finds nothing and the pass must carry on.
  dir.WritePlayers({kSixDays});
  Run(kMenu);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), "");
}

TEST_F(Pass, UpperCaseNamesAreTheGamesFiles) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // The directory's spelling changes as well, so both parts of the path to a mail file differ from
  // the lower-case or upper-case form used elsewhere.
  game_test::Respell(dir / "MAIL", dir / "Mail");
  dir.WritePlayers({kSixDays, kFresh}, "PLAYER.DAT");
  game_test::WriteFile(dir / "Mail" / "M2.DAT", "old mail");
  game_test::WriteFile(dir / "Mail" / "M1.DAT", "mail");
  Run(kMenu);
  // On a case-sensitive file system a pass that wrote to its own spelling would leave player.dat
  // beside PLAYER.DAT, and this exact listing would show both.
  EXPECT_EQ(game_test::Entries(dir.Root()), (std::set<std::string>{"DATA", "Mail", "PLAYER.DAT"}))
      << "the player file keeps its one name";
  EXPECT_EQ(game_test::ReadFile(dir / "PLAYER.DAT"), ExpectedBytes({{kFresh, 1}}));
  EXPECT_EQ(game_test::Entries(dir / "Mail"), std::set<std::string>{"M1.DAT"});
}

// A removed player's mail is found whatever its spelling, and only his:
// a name that merely looks alike (m07.dat) or a sub-directory stays.
TEST_F(Pass, MailOfRemovedPlayersWhateverItsSpelling) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  // Everyone but player 1 goes from 6 to 7 days and is removed. The numbers 3 and -3 differ only
  // in sign, so each must lead to its own file.
  dir.WritePlayers({{2, 6}, {3, 6}, {4, 6}, {-3, 6}, {7, 6}, {1, 0}});
  dir.WriteMail(2);
  dir.WriteMail(3, "M3.DAT");
  dir.WriteMail(-3, "m-3.DAT");
  dir.WriteMail(7, "m07.dat");
  dir.WriteMail(1, "M1.DAT");
  // A directory bearing the exact name of player 4's mail: the pass must neither delete it nor
  // fail on it.
  game_test::fs::create_directory(dir / "MAIL" / "m4.dat");
  Run(kMenu);
  EXPECT_EQ(game_test::ReadFile(dir / "player.dat"), ExpectedBytes({{{1, 0}, 1}}));
  EXPECT_EQ(dir.Mail(), (std::set<std::string>{"M1.DAT", "m07.dat", "m4.dat"}));
}

// A file of many read-ahead windows and several runs of maint.tmp, whose only
// flagged record comes last, after removed players: the slots dropped so far
// come back, and nothing that maint.tmp held before it counts.
TEST_F(Pass, FlagFoundLateKeepsEverySlotOfALargeFile) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  constexpr int kCount = 20000;
  std::vector<Player> players;
  std::vector<Kept> expected;
  std::set<std::string> mail_left;
  // The numbers run from -10000 to 9999 without a repeat, so each mail file belongs to one player.
  // Every fiftieth player has 6 idle days and is removed, 400 in all; the rest have 0 to 3. The
  // last, i = 19999, has 19999 % 4 = 3 days and the flag.
  for (int i = 0; i < kCount; ++i) {
    const Player p{static_cast<std::int16_t>(i - 10000), static_cast<std::int16_t>(i % 50 == 0 ? 6 : i % 4),
                   i == kCount - 1 ? 'Y' : 'N'};
    players.push_back(p);
    const bool removed = p.idle_days == 6;
    expected.push_back({p, static_cast<std::int16_t>(p.idle_days + 1), removed});
    // Mail exists for all the removed players and for 200 of those who stay. An index with i % 100
    // == 1 is never a multiple of 50, so the two groups do not overlap.
    if (removed || i % 100 == 1) dir.WriteMail(p.mail_file_no);
    if (!removed && i % 100 == 1) mail_left.insert("m" + std::to_string(p.mail_file_no) + ".dat");
  }
  dir.WritePlayers(players);
  Run(kMenu);
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two files of 2,460,000
  // bytes each.
  EXPECT_TRUE(game_test::ReadFile(dir / "player.dat") == ExpectedBytes(expected));
  EXPECT_EQ(dir.Mail(), mail_left);
}

// The reads the pass makes of each file, by name.
class ReadsByFile : public platform::FaultInjectingHost {
 public:
  // Failed reads count as calls but add no bytes.
  struct Reads {
    int calls = 0;
    std::int64_t bytes = 0;
  };
  platform::host::Outcome Open(platform::host::Handle directory, const std::string& name, platform::host::Access access,
                               platform::host::Creation creation, platform::host::LockKind sharing,
                               platform::host::Handle& file, platform::host::EntryStatus& status) override {
    const platform::host::Outcome opened =
        FaultInjectingHost::Open(directory, name, access, creation, sharing, file, status);
    // Reads arrive with a handle alone, so the name is kept here under the handle's value. A value
    // used again after a close takes the name of the newer file.
    if (!opened.Failed()) names_[file.value] = name;
    return opened;
  }
  platform::host::Outcome ReadAt(platform::host::Handle file, std::int64_t offset, std::span<std::uint8_t> buffer,
                                 std::size_t& got) override {
    got = 0;
    const platform::host::Outcome read = FaultInjectingHost::ReadAt(file, offset, buffer, got);
    Reads& reads = reads_[names_[file.value]];
    ++reads.calls;
    if (!read.Failed()) reads.bytes += static_cast<std::int64_t>(got);
    return read;
  }
  // Looks up without inserting, which operator[] would do. A file never read yields zeros, and the
  // check on maint.tmp relies on that.
  Reads Of(const std::string& name) const {
    const auto found = reads_.find(name);
    return found == reads_.end() ? Reads{} : found->second;
  }

 private:
  std::map<std::int64_t, std::string> names_;
  std::map<std::string, Reads> reads_;
};

struct ReadCase {
  const char* name;
  // Counted from 1, as the loop that builds the players counts, so 0 matches no record.
  int flagged_record;  // 0: none
  int passes;          // over player.dat
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PassReads : public ::testing::TestWithParam<ReadCase> {};

// player.dat is read once, in blocks, the scan for a flagged record riding
// along with the copy; only a flag found after a removed player costs a
// second pass. maint.tmp, written from empty, is never read.
TEST_P(PassReads, PlayerFileOnceInBlocksAndMaintTmpNever) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  const ReadCase& c = GetParam();
  game_test::GameDirectory dir;
  constexpr int kCount = 20000;
  std::vector<Player> players;
  // Every seventh player goes from 13 to 14 days and is removed, the first being record 7. Record
  // 20000 is no multiple of 7, so the late flag sits on a player who stays.
  for (int i = 1; i <= kCount; ++i)
    players.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 7 == 0 ? 13 : 0),
                       i == c.flagged_record ? 'Y' : 'N'});
  dir.WritePlayers(players);
  dir.WritePlayers(players, "maint.tmp");  // left by an interrupted pass
  // Declared before the file services that use it, so it outlives them and can be questioned after
  // they are gone.
  ReadsByFile calls;
  {
    platform::FileServices files(calls);
    app::game::RunMaintenancePass(files, kCron);
  }
  const std::int64_t size = std::int64_t{kCount} * 123;
  const ReadsByFile::Reads player = calls.Of("player.dat");
  EXPECT_GE(player.bytes, c.passes * size);
  // A record cut by the end of one window is read again at the start of the next, so each call may
  // repeat up to 122 bytes.
  EXPECT_LT(player.bytes, c.passes * size + player.calls * 123) << "windows overlap by less than a record";
  // Each full window advances by at least its size less one record. The division rounds down, and
  // the two spare calls per pass leave room for the last short window and one further read.
  EXPECT_LE(player.calls, c.passes * (size / static_cast<std::int64_t>(platform::RecordBuffers::kWindowSize - 123) + 2));
  EXPECT_EQ(calls.Of("maint.tmp").calls, 0);
}

// A flag at record 6 is seen before record 7, the first to be dropped, so one pass is enough. At
// record 20000 it comes after 2,857 removals, and the slots must be fetched in a second pass.
INSTANTIATE_TEST_SUITE_P(Table, PassReads,
                         ::testing::Values(ReadCase{"NoFlag", 0, 1}, ReadCase{"FlagFirst", 1, 1},
                                           ReadCase{"FlagBeforeTheFirstRemoval", 6, 1},
                                           ReadCase{"FlagAfterRemovals", 20000, 2}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Record numbers and the count go past the 16-bit range without losing a
// record: the pass keeps all 40,000, each aged and in its order.
TEST_F(Pass, FilesOf32767RecordsAndMoreLoseNoRecord) {
  SKIP_UNLESS_OPEN_FILES_ARE_REPLACED();
  constexpr int kCount = 40000;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(kCount) * 123);
  for (int i = 0; i < kCount; ++i) {
    // The mail numbers run from -20000 to 19999 and so fit 16 bits although the record count does
    // not. Ages of 0 to 4 become 1 to 5, far from the limit of 14, so nobody is removed.
    const auto r = game_test::RecordBytes({static_cast<std::int16_t>(i - 20000), static_cast<std::int16_t>(i % 5)});
    bytes.append(r.begin(), r.end());
  }
  game_test::WriteFile(dir / "player.dat", bytes);
  Run(kCron);
  const std::string after = game_test::ReadFile(dir / "player.dat");
  // Must hold before the loop, which indexes both strings by the same offsets and would run past
  // the end of a shorter file.
  ASSERT_EQ(after.size(), bytes.size());
  for (int i = 0; i < kCount; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 123;
    // The first 121 bytes are everything before the idle days, so they must come through
    // unchanged. The mail number among them tells neighbouring records apart and exposes a swap.
    ASSERT_EQ(after.compare(at, 121, bytes, at, 121), 0) << "record " << i + 1;
    ASSERT_EQ(static_cast<std::uint8_t>(after[at + 121]), i % 5 + 1) << "record " << i + 1;
  }
}

}  // namespace
