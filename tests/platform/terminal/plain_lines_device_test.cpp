/*
 * Checks that a PlainLinesDevice turns console output into plain UTF-8 lines and that its waits
 * end as they should. Text tests write through a Console into a temporary file and compare its
 * bytes once the device is destroyed. Wait tests call the device directly, one of them with a
 * clock whose sleeps end too soon.
 */
#include "platform/terminal/plain_lines_device.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/console/console.h"
#include "platform/core/fatal_error.h"

namespace {

// The device writing into a temporary file, read back after it is gone.
class PlainLines : public ::testing::Test {
 protected:
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  // Destroys the device first, since that is what ends an unfinished last line. console_ still
  // refers to the device, so nothing may be written afterwards.
  std::string Output() {
    device_.reset();
    std::rewind(file_);
    std::string text;
    // c is an int so that a byte 0xFF is not mistaken for EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  // Members are built in this order: the device needs the file, and the console needs the device.
  std::FILE* file_ = std::tmpfile();
  std::optional<platform::PlainLinesDevice> device_{std::in_place, file_};
  platform::Console console_{*device_};
};

TEST_F(PlainLines, TextsBecomeUtf8LinesWithoutEscapesOrClearing) {
  console_.Clear();
  console_.SetColors(14, 1);
  console_.Locate(18, 20);
  console_.Write("Maintenance ");
  console_.WriteLine("\xCD\xCD caf\x82");
  console_.Flush();
  console_.WriteLine("done\x07");
  EXPECT_EQ(Output(), "Maintenance \xE2\x95\x90\xE2\x95\x90 caf\xC3\xA9\ndone\n");
}

TEST_F(PlainLines, ControlCodesThatMoveTheCursorLeaveNoTrace) {
  // The literal is split because \x1d followed directly by b would be read as one longer hex
  // escape.
  console_.WriteLine("a\x1d" "b\x0c" "c\x1e\x1f\x1c\x0b" "d\te");
  EXPECT_EQ(Output(), "abcd\te\n");
}

TEST_F(PlainLines, ALastTextWithoutLineEndStillEndsItsLine) {
  console_.Write("Maintenance complete...");
  EXPECT_EQ(Output(), "Maintenance complete...\n");
}

TEST_F(PlainLines, TimedWaitWithNoKeyEndsAtItsDeadline) {
  EXPECT_FALSE(device_->Interactive());
  std::deque<platform::Key> keys;
  const platform::TimePoint deadline = device_->Now() + std::chrono::milliseconds(20);
  device_->WaitForKeys(keys, deadline);
  EXPECT_GE(device_->Now(), deadline);
  EXPECT_TRUE(keys.empty());
}

// A clock whose sleeps wake early, as Windows' steady sleep does: each one
// stops short of the time asked for by `early`, unless no more than that is
// left.
class EarlyWakingClock : public platform::SteadyClock {
 public:
  explicit EarlyWakingClock(std::chrono::microseconds early) : early_(early) {}
  platform::TimePoint Now() override { return now_; }
  void SleepUntil(platform::TimePoint until) override {
    ++sleeps;
    // With 1 s to go and 700 us early, the first sleep ends 700 us short; no more than that is
    // then left, so the second lands on the deadline.
    now_ = until - now_ > early_ ? until - early_ : until;
  }
  int sleeps = 0;

 private:
  std::chrono::microseconds early_;
  platform::TimePoint now_{std::chrono::seconds(1000)};
};

TEST(PlainLinesOnAClockThatWakesEarly, TheWaitLoopsOnToItsDeadline) {
  struct Case {
    std::chrono::microseconds wait;
    std::chrono::microseconds early;
    int sleeps;
  };
  for (const Case& c : {Case{std::chrono::seconds(1), std::chrono::microseconds(700), 2},
                        Case{std::chrono::microseconds(500), std::chrono::microseconds(700), 1},
                        Case{std::chrono::microseconds(0), std::chrono::microseconds(700), 0}}) {
    EarlyWakingClock clock(c.early);
    std::FILE* file = std::tmpfile();
    {
      // The inner block destroys the device before its file is closed.
      platform::PlainLinesDevice device(file, clock);
      std::deque<platform::Key> keys;
      const platform::TimePoint deadline = device.Now() + c.wait;
      device.WaitForKeys(keys, deadline);
      EXPECT_EQ(device.Now(), deadline) << c.wait.count() << " us";
      EXPECT_TRUE(keys.empty());
    }
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.wait.count() << " us";
    std::fclose(file);
  }
}

TEST_F(PlainLines, WaitingForAKeyThatCannotComeEndsTheRun) {
  std::deque<platform::Key> keys;
  try {
    // No deadline and no keyboard would mean waiting forever, so the device throws ProgramEnd
    // instead.
    device_->WaitForKeys(keys, std::nullopt);
    FAIL() << "the wait returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

}  // namespace
