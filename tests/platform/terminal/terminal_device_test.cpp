/*
 * Runs a TerminalDevice against a scripted terminal and checks what it reads, writes and leaves
 * behind. A test fills the TerminalScript with arrivals, opens the device, presents screens or
 * waits for keys, and then inspects what the script recorded. The script is the shared state: the
 * device owns the ScriptedTerminal, which keeps only a reference to the script in the fixture, so
 * the records remain after the device is gone.
 */
#include "platform/terminal/terminal_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "platform/console/keys.h"
#include "platform/core/fatal_error.h"

namespace {

using platform::Key;
using platform::SystemTerminal;
using platform::TerminalDevice;
using platform::WindowSize;
using std::chrono::milliseconds;

// Has to match the device's own wording exactly, as the tests search the output for it.
constexpr const char* kNotice = "Please enlarge the terminal to 80 x 25.";

// What the scripted terminal will send and what it was sent; the device owns
// the terminal, the test keeps this.
struct TerminalScript {
  // Bytes that arrive, or the window resized; once none is left the terminal
  // is gone.
  std::deque<std::variant<std::string, WindowSize>> arrivals;
  // Rows come first: 25 by 80 is just large enough, and {24, 80} brings up the notice.
  std::optional<WindowSize> size = WindowSize{25, 80};
  bool writes_fail = false;
  std::string written;
  std::string farewell;
  int leaves = 0;
  std::vector<std::optional<milliseconds>> timeouts;  // of every read
};

class ScriptedTerminal : public SystemTerminal {
 public:
  explicit ScriptedTerminal(TerminalScript& script) : script_(script) {}
  platform::GlyphEncoding Encoding() const override { return platform::GlyphEncoding::kUtf8; }
  void SetFarewell(std::string_view bytes) override { script_.farewell = bytes; }
  void Leave() override { ++script_.leaves; }
  // Hands over one arrival per call and never blocks, so each entry in arrivals is a separate
  // read. The timeout is recorded before anything else, which makes timeouts.size() the number of
  // reads, including the one that finds the terminal gone. A resize adds no bytes but changes the
  // size and asks for a repaint.
  Read ReadBytes(std::string& bytes, std::optional<milliseconds> timeout) override {
    script_.timeouts.push_back(timeout);
    if (script_.arrivals.empty()) return Read::kGone;
    auto arrival = std::move(script_.arrivals.front());
    script_.arrivals.pop_front();
    if (auto* text = std::get_if<std::string>(&arrival)) {
      bytes += *text;
    } else {
      script_.size = std::get<WindowSize>(arrival);
      repaint_ = true;
    }
    return Read::kDone;
  }
  bool Write(std::string_view bytes) override {
    if (script_.writes_fail) return false;
    script_.written += bytes;
    return true;
  }
  std::optional<WindowSize> Size() override { return script_.size; }
  // Reads and clears the flag in one step, so a resize is reported once.
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }

 private:
  TerminalScript& script_;
  bool repaint_ = false;
};

class TerminalDeviceOnScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not the Linux console (its own cursor bytes); a long Esc wait, so a
    // busy machine never splits a sequence.
    setenv("TERM", "xterm", 1);
    setenv("ESCDELAY", "1000", 1);
  }
  // Constructs the device only now, so a test can set up the script first.
  TerminalDevice& Open(TerminalDevice::Options options = {}) {
    device.emplace(std::make_unique<ScriptedTerminal>(script), options);
    return *device;
  }
  std::deque<Key> Wait(std::optional<platform::TimePoint> deadline = std::nullopt) {
    std::deque<Key> keys;
    device->WaitForKeys(keys, deadline);
    return keys;
  }

  // Declared before the device and so destroyed after it, because the device's terminal may still
  // write to the script while it is closing.
  TerminalScript script;
  std::optional<TerminalDevice> device;
};

TEST_F(TerminalDeviceOnScript, ASequenceSplitAcrossReadsIsOneKeyAndItsRestIsWaitedForBriefly) {
  script.arrivals = {std::string("\x1b["), std::string("A"), std::string("x")};
  Open();
  // The first read brings "\x1b[", the second "A", and the wait returns with Up. The x stays in
  // the script for the next Wait, so exactly two timeouts are recorded.
  EXPECT_EQ(Wait(), std::deque<Key>{platform::ExtendedKey(platform::scan::kUp)});
  ASSERT_EQ(script.timeouts.size(), 2u);
  EXPECT_FALSE(script.timeouts[0]) << "nothing pending: waits as long as it takes";
  ASSERT_TRUE(script.timeouts[1]);
  EXPECT_LE(*script.timeouts[1], milliseconds(1000)) << "the rest of a sequence is waited for no longer than ESCDELAY";
  EXPECT_EQ(Wait(), std::deque<Key>{platform::CharacterKey('x')});
}

TEST_F(TerminalDeviceOnScript, ADeadlineAlreadyPastOnlyTakesWhatIsWaiting) {
  struct Case {
    std::string waiting;
    std::deque<Key> keys;
  };
  for (const Case& c : {Case{"q", {"q"}}, Case{"", {}}}) {
    SCOPED_TRACE(c.waiting);
    // The old device has to go before the script is reset, or its leaving could be recorded in the
    // fresh one.
    device.reset();
    script = {};
    script.arrivals = {c.waiting};
    Open();
    // A deadline one second ago must become a timeout of zero, not a negative one, and allow a
    // single read.
    EXPECT_EQ(Wait(device->Now() - std::chrono::seconds(1)), c.keys);
    ASSERT_EQ(script.timeouts.size(), 1u);
    EXPECT_EQ(script.timeouts[0], milliseconds(0));
  }
}

TEST_F(TerminalDeviceOnScript, TheRunEndsWithStatusOneOnceTheTerminalIsGone) {
  struct Case {
    const char* name;
    bool keyboard;
    bool writes_fail;
    std::size_t reads;
  };
  // Only the end of input takes a read to discover. A failed write is already known from Present,
  // and without a keyboard there is nothing to read, so both end the run with no read at all.
  for (const Case& c : {Case{"end of input", true, false, 1}, Case{"a write failed", true, true, 0},
                        Case{"no keyboard to wait for", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    device.reset();
    script = {};
    script.writes_fail = c.writes_fail;
    Open({.keyboard = c.keyboard});
    device->Present(platform::ScreenModel{});
    try {
      Wait();
      ADD_FAILURE() << "the wait returned";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(script.timeouts.size(), c.reads);
  }
}

TEST_F(TerminalDeviceOnScript, TooSmallShowsTheNoticeDropsKeysAndRepaintsWholeOnceEnlarged) {
  script.size = WindowSize{24, 80};
  // The a arrives while the notice is up and is dropped, the resize brings the screen back, and b
  // is the first key that counts.
  script.arrivals = {std::string("a"), WindowSize{25, 80}, std::string("b")};
  Open();
  platform::ScreenModel screen;
  screen.Write("Hello");
  device->Present(screen);
  EXPECT_NE(script.written.find(kNotice), std::string::npos);
  EXPECT_EQ(script.written.find("Hello"), std::string::npos) << "the screen is hidden by the notice";

  EXPECT_EQ(Wait(), std::deque<Key>{"b"}) << "the key typed on the notice is not for the screen";
  // The search for the clearing sequence starts at the notice, so an earlier clear cannot satisfy
  // it.
  const std::size_t frame = script.written.find("\x1b[2J", script.written.find(kNotice));
  ASSERT_NE(frame, std::string::npos) << "cleared for a whole repaint";
  EXPECT_NE(script.written.find("Hello", frame), std::string::npos);
}

TEST_F(TerminalDeviceOnScript, CloseLeavesTheTerminalOnceWithTheCursorBelowTheLastFrame) {
  Open();
  platform::ScreenModel screen;
  screen.Locate(3, 1);
  screen.Write("Hello");
  device->Present(screen);
  device->Close();
  device->Close();
  device.reset();
  EXPECT_EQ(script.leaves, 1);
  // Resets the colours, turns line wrap and the cursor back on, and goes to row 4, just below the
  // text on row 3. Two calls to Close and the destructor together leave the terminal once.
  EXPECT_EQ(script.farewell, "\x1b[0m\x1b[?7h\x1b[?25h\x1b[4H");
}

TEST_F(TerminalDeviceOnScript, AnUnattendedRunOnATooSmallTerminalWritesPlainLines) {
  script.size = WindowSize{24, 80};
  Open({.keyboard = false, .lines_while_too_small = true});
  device->Present(platform::ScreenModel{});
  device->Echo("Maintenance", false);
  device->Echo(" done", true);
  // Present adds nothing here; only the echoed text is written, and the second argument of Echo
  // ends the line. As no frame was drawn, the farewell neither restores line wrap nor moves the
  // cursor.
  EXPECT_EQ(script.written, "Maintenance done\r\n");
  EXPECT_EQ(script.farewell, "\x1b[0m\x1b[?25h");
}

}  // namespace
