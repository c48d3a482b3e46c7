// The names of a game's backups: what the game folder's name becomes, and
// which names --keep takes for this game's backups, in what order.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/cli/backup_names.h"

namespace {

using app::cli::BackupFolderName;
using app::cli::BackupNamePrefix;
using app::cli::BackupOrder;
using app::cli::BackupOrderOf;

struct PrefixCase {
  const char* game_directory;
  const char* prefix;
};

class Prefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Prefix, KeepsOnlyCharactersEverySystemTakes) {
  EXPECT_EQ(BackupNamePrefix(GetParam().game_directory), GetParam().prefix);
}

// A replaced character gives one underscore however many bytes it has in UTF-8: the two bytes of
// \xc3\xb6 become one, and two characters of three bytes each become "__". A dot is replaced at
// the front but kept inside a name. A trailing slash is ignored, and a path that is only a root or
// a drive has no folder name, so it falls back to "brimox".
INSTANTIATE_TEST_SUITE_P(
    Table, Prefix,
    ::testing::Values(PrefixCase{"/srv/bbs/brimox", "brimox"}, PrefixCase{"/srv/bbs/Pit-2.b_c/", "Pit-2.b_c"},
                      PrefixCase{"/srv/My Game", "My_Game"}, PrefixCase{"/srv/.game", "_game"},
                      PrefixCase{"/srv/a:b*c", "a_b_c"}, PrefixCase{"/srv/back\\slash", "back_slash"},
                      PrefixCase{"/srv/H\xc3\xb6hle", "H_hle"}, PrefixCase{"/srv/\xe2\x82\xac\xe2\x82\xac", "__"},
                      PrefixCase{"/", "brimox"}, PrefixCase{"C:/", "brimox"}, PrefixCase{"C:/Games/Pit", "Pit"}));

// Attempt 1 has no suffix, and each field is padded with zeros to a fixed width: 3:04:05 becomes
// 030405.
TEST(BackupFolderName, HasTheDateAndTimeThenTheAttemptFromTheSecond) {
  const platform::LocalDateTime t{2026, 1, 2, 3, 4, 5};
  EXPECT_EQ(BackupFolderName("pit", t, 1), "pit-2026-01-02-030405");
  EXPECT_EQ(BackupFolderName("pit", t, 12), "pit-2026-01-02-030405-12");
  EXPECT_EQ(app::cli::IncompleteBackupName("pit-2026-01-02-030405"), ".pit-2026-01-02-030405.incomplete");
}

// An order of nullopt means that the name is not taken for a backup of the game "pit".
struct OrderCase {
  const char* name;
  std::optional<BackupOrder> order;
};

class Order : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Order, IsGivenOnlyToThisGamesNames) { EXPECT_EQ(BackupOrderOf("pit", GetParam().name), GetParam().order); }

// A name without a suffix is attempt 1, so "-1" would be a second spelling of it, as "-02" would
// be of "-2". The name with two dates is what a game folder itself called "pit-2026-12-23-031500"
// would get for its backup, so the second date must not pass for an attempt of "pit".
INSTANTIATE_TEST_SUITE_P(
    Table, Order,
    ::testing::Values(OrderCase{"pit-2026-12-23-031500", BackupOrder{"20261223031500", 1}},
                      OrderCase{"pit-2026-12-23-031500-2", BackupOrder{"20261223031500", 2}},
                      OrderCase{"pit-2026-12-23-031500-117", BackupOrder{"20261223031500", 117}},
                      // What BackupFolderName never writes.
                      OrderCase{"pit-2026-12-23-031500-1", std::nullopt},
                      OrderCase{"pit-2026-12-23-031500-02", std::nullopt},
                      OrderCase{"pit-2026-12-23-031500-", std::nullopt},
                      OrderCase{"pit-2026-12-23-031500x", std::nullopt},
                      OrderCase{"pit-2026-12-23-03150", std::nullopt},
                      OrderCase{"pit-2026-1a-23-031500", std::nullopt},
                      // The backup being made, and other games' backups.
                      OrderCase{".pit-2026-12-23-031500.incomplete", std::nullopt},
                      OrderCase{"pit2-2026-12-23-031500", std::nullopt},
                      OrderCase{"pit-2026-12-23-031500-2026-12-23-031500", std::nullopt},
                      OrderCase{"brimox-2026-12-23-031500", std::nullopt}));

// Attempts compare as numbers: 9 comes before 10, where text would put "10" first. The date
// outranks the attempt, so the third attempt in the last second of 2025 is still older than the
// first of 2026.
TEST(BackupOrder, IsTheDateThenTheAttempt) {
  EXPECT_LT(*BackupOrderOf("pit", "pit-2026-12-23-031500"), *BackupOrderOf("pit", "pit-2026-12-23-031500-2"));
  EXPECT_LT(*BackupOrderOf("pit", "pit-2026-12-23-031500-9"), *BackupOrderOf("pit", "pit-2026-12-23-031500-10"));
  EXPECT_LT(*BackupOrderOf("pit", "pit-2025-12-31-235959-3"), *BackupOrderOf("pit", "pit-2026-01-01-000000"));
}

}  // namespace
