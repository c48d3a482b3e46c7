/*
 * Checks how a program's arguments become one command tail and how that tail is then matched
 * against switches. The first test builds tails from argument arrays; the table feeds ready-made
 * tails to the switch lookup, so a failure there does not depend on the joining.
 */
#include "app/game/command_tail.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/config_tool.h"

namespace {

using app::game::InformationSwitch;

TEST(CommandTail, JoinsTheArgumentsWithSpaces) {
  const char* none[] = {"configtool"};
  const char* one[] = {"configtool", "/m"};
  const char* two[] = {"configtool", "/M", "x"};
  EXPECT_EQ(app::game::CommandTail(1, none), "");
  EXPECT_EQ(app::game::CommandTail(2, one), "/m");
  EXPECT_EQ(app::game::CommandTail(3, two), "/M x");
  // The tail counts as a whole: "/M x" is not the maintenance switch, though it begins with one.
  EXPECT_FALSE(app::game::IsMaintenanceSwitch(app::game::CommandTail(3, two)));
}

struct SwitchCase {
  const char* tail;
  InformationSwitch expected;
};

// GoogleTest finds this by argument-dependent lookup; the quotes make empty and blank tails
// visible in a failure.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << '"' << c.tail << '"'; }

class InformationSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(InformationSwitches, AreRecognisedAlone) { EXPECT_EQ(app::game::InformationSwitchOf(GetParam().tail), GetParam().expected); }

// Spaces around a switch are ignored, but case, extra letters and a second argument matter: " -h "
// gives help, "-H" and "/? /M" give none.
INSTANTIATE_TEST_SUITE_P(Table, InformationSwitches,
                         ::testing::Values(SwitchCase{"/?", InformationSwitch::kHelp},
                                           SwitchCase{" -h ", InformationSwitch::kHelp},
                                           SwitchCase{"--help", InformationSwitch::kHelp},
                                           SwitchCase{"--version", InformationSwitch::kVersion},
                                           SwitchCase{"", InformationSwitch::kNone},
                                           SwitchCase{"   ", InformationSwitch::kNone},
                                           SwitchCase{"/M", InformationSwitch::kNone},
                                           SwitchCase{"/? /M", InformationSwitch::kNone},
                                           SwitchCase{"-H", InformationSwitch::kNone},
                                           SwitchCase{"--helpme", InformationSwitch::kNone}));

}  // namespace
