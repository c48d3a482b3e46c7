/*
 * Checks from one table which file names NumberInName accepts as a number between a given start
 * and end. Start and end match in either case, but the number has a single spelling: a plus sign,
 * a leading zero or a minus zero gives nullopt.
 */
#include "app/game/numbered_names.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using app::game::NumberInName;

struct NumberedCase {
  const char* name;
  const char* start;
  const char* end;
  // Empty for a name that must be refused, which keeps a refusal apart from a real number.
  std::optional<long> number;
};

class NumberedNames : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedNames, OnlyTheGamesSpelling) {
  EXPECT_EQ(NumberInName(GetParam().name, GetParam().start, GetParam().end), GetParam().number) << GetParam().name;
}

// The upper bound lies between 32767 and 32768, the signed 16-bit limit. m7.dat.bak fails because
// the end must close the name.
INSTANTIATE_TEST_SUITE_P(Table, NumberedNames,
                         ::testing::Values(NumberedCase{"node3.cfg", "node", ".cfg", 3},
                                           NumberedCase{"NODE12.CFG", "node", ".cfg", 12},
                                           NumberedCase{"node03.cfg", "node", ".cfg", std::nullopt},
                                           NumberedCase{"node.cfg", "node", ".cfg", std::nullopt},
                                           NumberedCase{"node+3.cfg", "node", ".cfg", std::nullopt},
                                           NumberedCase{"m-3.dat", "m", ".dat", -3},
                                           NumberedCase{"M32767.DAT", "m", ".dat", 32767},
                                           NumberedCase{"m32768.dat", "m", ".dat", std::nullopt},
                                           NumberedCase{"m-0.dat", "m", ".dat", std::nullopt},
                                           NumberedCase{"m7.dat.bak", "m", ".dat", std::nullopt}));

}  // namespace
