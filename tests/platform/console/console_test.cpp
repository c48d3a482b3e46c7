/*
 * Checks how Console waits, reads keys and writes, on a virtual device whose clock, keys and date
 * the tests set. Waits advance the device's own elapsed time, so durations are compared exactly
 * and no real time needs to pass. Keys are either waiting already or timed to arrive later, and
 * the two kinds affect a wait differently.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "platform/testing/virtual_console_device.h"

namespace {

using platform::Console;
using platform::ExtendedKey;
using platform::VirtualConsoleDevice;

TEST(ConsoleWait, OneAndTwoSecondsLastTheirTicks) {
  VirtualConsoleDevice device;
  Console console(device);
  console.WaitSecondsOrKey(1);
  // A second is counted as 18 whole ticks of 1/18.2 s, about 0.989 s; the elapsed times below add
  // up.
  EXPECT_NEAR(device.Elapsed(), 18 / 18.2, 1e-6);
  console.WaitSecondsOrKey(2);
  EXPECT_NEAR(device.Elapsed(), (18 + 36) / 18.2, 1e-6);
  console.WaitSecondsOrKey(5);  // 5 x 18 + 1
  EXPECT_NEAR(device.Elapsed(), (18 + 36 + 91) / 18.2, 1e-6);
}

// The key cuts the wait short but is not consumed by it.
TEST(ConsoleWait, KeyPressedDuringTheWaitEndsItAndIsTheNextPoll) {
  VirtualConsoleDevice device;
  Console console(device);
  device.TypeAt(0.25, platform::kEnterKey);
  console.WaitSecondsOrKey(1);
  EXPECT_NEAR(device.Elapsed(), 0.25, 1e-6);
  EXPECT_EQ(console.PollKey(), platform::kEnterKey);
}

TEST(ConsoleWait, KeysAlreadyWaitingDoNotEndIt) {
  VirtualConsoleDevice device;
  Console console(device);
  device.Type("x");
  console.WaitSecondsOrKey(1);
  EXPECT_NEAR(device.Elapsed(), 18 / 18.2, 1e-6);
  EXPECT_EQ(console.PollKey(), "x");
}

TEST(ConsoleKeys, PollDoesNotWaitAndReadKeyDropsTheScanCode) {
  VirtualConsoleDevice device;
  Console console(device);
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(device.Elapsed(), 0);
  device.Type({ExtendedKey(platform::scan::kUp), "y"});
  // An extended key yields its leading NUL alone; the scan code is discarded and does not turn up
  // in the next poll.
  EXPECT_EQ(console.ReadKey(), std::string(1, '\0'));
  EXPECT_EQ(console.PollKey(), "y");
}

TEST(ConsoleKeys, RepeatedEmptyPollsWaitForTheNextKey) {
  VirtualConsoleDevice device;
  Console console(device);
  device.TypeAt(30, "k");
  std::string key;
  int polls = 0;
  while (key.empty()) {
    key = console.PollKey();
    ++polls;
  }
  EXPECT_EQ(key, "k");
  EXPECT_LE(polls, 2) << "a polling loop must sleep, not spin";
}

TEST(ConsoleKeys, WaitingForAKeyThatNeverComesIsReported) {
  VirtualConsoleDevice device;
  Console console(device);
  EXPECT_THROW(console.ReadKey(), platform::ScriptExhausted);
}

TEST(ConsoleOutput, DateAndBellAndEcho) {
  VirtualConsoleDevice device;
  Console console(device);
  device.SetToday({1997, 3, 7});
  EXPECT_EQ(console.TodayText(), "03-07-1997");
  console.Write("a\x07");
  console.Beep();
  // One bell comes from the written code 7, one from Beep, which adds nothing to the echo log.
  EXPECT_EQ(device.Bells(), 2);
  console.WriteLine("b");
  console.WriteLine();
  EXPECT_EQ(device.EchoLog(), "a\x07" "b\n\n");
}

}  // namespace
