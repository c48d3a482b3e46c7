/*
 * Runs CellConsoleDevice, driven through platform::Console, against a scripted console and clock,
 * so no real window or real time is involved. A test sets up the shared ConsoleScript, opens the
 * device, draws and flushes, then waits for keys. The scripted console reads its arrivals and size
 * from that script and records cells, cursor, timeouts and farewell back into it for the test to
 * compare. Waits take arrivals from the front of one queue, so their order in the script is the
 * order of events the device sees.
 */
#include "platform/terminal/cell_console_device.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/core/fatal_error.h"

namespace {

using platform::CellConsoleDevice;
using platform::ConsoleCell;
using platform::ConsoleFarewell;
using platform::ConsoleKeyEvent;
using platform::Key;
using platform::SystemConsole;
using platform::TimePoint;
using platform::WindowSize;
using std::chrono::milliseconds;

// A clock that moves only when the scripted console waits.
class ScriptClock : public platform::SteadyClock {
 public:
  TimePoint Now() override { return now; }
  // Jumps straight to the given time, so a sleeping device costs the test no real time.
  void SleepUntil(TimePoint until) override { now = until; }
  TimePoint now{std::chrono::seconds(500)};
};

// What the scripted console will deliver and what it was told; the device
// owns the console, the test keeps this.
struct ConsoleScript {
  // Key events that arrive, or the window resized; once none is left the
  // console is gone.
  std::deque<std::variant<ConsoleKeyEvent, WindowSize>> arrivals;
  // A wait with nothing arriving wakes this much before its timeout's end
  // (the system's waits may), or at its end where zero.
  milliseconds early{0};
  // What Size() reports. A test may set it before Open, and a WindowSize arrival with rows above
  // zero replaces it.
  std::optional<WindowSize> size = WindowSize{25, 80};
  // WriteCells then records nothing, while SetCursor and WriteText still record their arguments
  // and only report failure.
  bool writes_fail = false;
  // The window as the cell writes left it.
  std::array<std::array<ConsoleCell, 120>, 40> window{};
  // Counts calls, where cells_written counts cells: one run of 80 cells adds 1 here and 80 there.
  // Tests set them to zero between frames to measure a single flush.
  int cell_writes = 0;
  int cells_written = 0;
  std::optional<std::array<int, 3>> cursor;  // visible, row, column
  std::u16string text;
  int beeps = 0;
  std::optional<ConsoleFarewell> farewell;
  int leaves = 0;
  // One entry for each ReadKeyEvents call, even one that finds the console gone; nullopt is a wait
  // without end.
  std::vector<std::optional<milliseconds>> timeouts;
};

class ScriptedConsole : public SystemConsole {
 public:
  ScriptedConsole(ConsoleScript& script, ScriptClock& clock) : script_(script), clock_(clock) {}
  std::optional<WindowSize> Size() override { return script_.size; }
  bool WriteCells(int row, int column, const std::vector<ConsoleCell>& cells) override {
    if (script_.writes_fail) return false;
    ++script_.cell_writes;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Rows and columns count from 1 and the array from 0, so row 3, column 5 is window[2][4]. A
      // write beyond 40 rows or 120 columns makes at() throw instead of spoiling memory.
      script_.window.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1) + i) = cells[i];
      ++script_.cells_written;
    }
    return true;
  }
  bool SetCursor(bool visible, int row, int column) override {
    script_.cursor = {visible ? 1 : 0, row, column};
    return !script_.writes_fail;
  }
  bool WriteText(std::u16string_view text) override {
    script_.text += text;
    return !script_.writes_fail;
  }
  void Beep() override { ++script_.beeps; }
  Read ReadKeyEvents(std::vector<ConsoleKeyEvent>& events, std::optional<milliseconds> timeout) override {
    script_.timeouts.push_back(timeout);
    // The clock does not move here, so a test must queue an arrival for each read that should find
    // the console alive.
    if (script_.arrivals.empty()) return Read::kGone;
    auto arrival = std::move(script_.arrivals.front());
    script_.arrivals.pop_front();
    if (auto* event = std::get_if<ConsoleKeyEvent>(&arrival)) {
      events.push_back(*event);
    } else if (auto* size = std::get_if<WindowSize>(&arrival); size->rows > 0) {
      // An arrival that is no key event must hold a WindowSize, so the pointer tested above is
      // never null. The new size and the repaint request are set together, as the device learns of
      // a resize through both.
      script_.size = *size;
      repaint_ = true;
    } else if (timeout) {
      // Time has to advance even when the timeout is no longer than the early margin. With early
      // at 1 ms, a 201 ms wait moves the clock 200 ms, but a 1 ms wait moves it the whole 1 ms;
      // subtracting there would leave the clock standing.
      clock_.now += *timeout > script_.early ? *timeout - script_.early : *timeout;  // nothing came
    }
    return Read::kDone;
  }
  // Reading the request clears it, so one resize asks for one repaint.
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }
  void SetFarewell(ConsoleFarewell farewell) override { script_.farewell = farewell; }
  void Leave() override { ++script_.leaves; }

 private:
  ConsoleScript& script_;
  ScriptClock& clock_;
  bool repaint_ = false;
};

// A wait in which nothing arrives.
const WindowSize kNothing{0, 0};

// A key pressed once, with scan code 0: the device has only the virtual key, the character and the
// control keys to go by.
ConsoleKeyEvent Press(std::uint16_t virtual_key, char16_t character, std::uint32_t control_keys = 0) {
  return ConsoleKeyEvent{true, 1, virtual_key, 0, character, control_keys};
}

class CellConsole : public ::testing::Test {
 protected:
  // The console is built on the device, so the device comes first. A test that opens a second time
  // resets the console and then the device beforehand.
  CellConsoleDevice& Open(platform::ScreenOptions options = {}) {
    device.emplace(std::make_unique<ScriptedConsole>(script, clock), options, clock);
    console.emplace(*device);
    return *device;
  }
  // Reads cells back from a 1-based row and column. The indexing is unchecked, so the range must
  // lie within the 40 by 120 array.
  std::u16string Row(int row, int from, int length) const {
    std::u16string text;
    for (int column = from; column < from + length; ++column)
      text += script.window[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].character;
    return text;
  }
  std::vector<Key> Wait(std::optional<TimePoint> deadline) {
    std::deque<Key> keys;
    device->WaitForKeys(keys, deadline);
    return {keys.begin(), keys.end()};
  }

  // Script and clock are declared before the device because the scripted console inside it keeps
  // references to both. Members are destroyed in reverse order, so the device goes while they
  // still exist.
  ConsoleScript script;
  ScriptClock clock;
  std::optional<CellConsoleDevice> device;
  std::optional<platform::Console> console;
};

TEST_F(CellConsole, TheFirstFrameIsDrawnWholeThenOnlyWhatChanged) {
  Open();
  console->SetColors(14, 1);
  console->Locate(3, 5);
  console->Write("Nodes \xCD");
  console->Flush();
  // All 2000 cells are written although the text fills only seven: the device cannot know what the
  // window showed before.
  EXPECT_EQ(script.cells_written, 25 * 80);
  EXPECT_EQ(Row(3, 5, 7), u"Nodes \u2550");
  // Colour 14 on 1 is the background in the high four bits and the foreground in the low: 1 * 16 +
  // 14 = 0x1E.
  EXPECT_EQ(script.window[2][4].attributes, 0x1E);
  EXPECT_EQ(script.window[0][0], (ConsoleCell{u' ', 0x07}));

  script.cells_written = 0;
  script.cell_writes = 0;
  // "Nodes" began in column 5, so column 7 holds its "d" and one changed cell makes "Noxes". The
  // cursor move to row 20 must reach the console without costing a cell write.
  console->Locate(3, 7);
  console->Write("x");
  console->Locate(20, 1);
  console->LocateColumnShowingCursor(2);
  console->Flush();
  EXPECT_EQ(script.cell_writes, 1);
  EXPECT_EQ(script.cells_written, 1);
  EXPECT_EQ(Row(3, 5, 7), u"Noxes \u2550");
  EXPECT_EQ(script.cursor, (std::array<int, 3>{1, 20, 2}));

  script.cell_writes = 0;
  console->Flush();
  EXPECT_EQ(script.cell_writes, 0);
}

TEST_F(CellConsole, ATooSmallWindowShowsTheNoticeAndAResizeRepaintsEveryCell) {
  // The kNothing after the resize keeps the console alive if the device reads again in the same
  // wait.
  script.arrivals = {WindowSize{20, 70}, kNothing};
  Open();
  console->Write("menu");
  console->Flush();
  script.cells_written = 0;
  // The deadline is already reached, yet a resize that is waiting is still taken in and painted
  // before the wait returns.
  EXPECT_TRUE(Wait(clock.now).empty());
  // The window blanked, the notice in its first row.
  EXPECT_EQ(script.cells_written, 20 * 70 + 45);
  // The notice is 45 characters long, so column 46 is still blank and is where the cursor rests.
  EXPECT_EQ(Row(1, 1, 46), u"Please enlarge the console window to 80 x 25. ");
  EXPECT_EQ(script.cursor, (std::array<int, 3>{1, 1, 46}));

  script.arrivals = {WindowSize{30, 100}, kNothing};
  script.cells_written = 0;
  EXPECT_TRUE(Wait(clock.now).empty());
  // The screen, and the rest of the window beside it and below it blank.
  EXPECT_EQ(script.cells_written, 25 * 80 + 25 * 20 + 5 * 100);
  // Nothing was written to the console since the notice, so the device has kept the screen's
  // contents while they could not be shown.
  EXPECT_EQ(Row(1, 1, 6), u"menu  ");
  EXPECT_EQ(Row(1, 81, 20), std::u16string(20, u' '));
  EXPECT_EQ(Row(30, 1, 100), std::u16string(100, u' '));
}

TEST_F(CellConsole, KeysAreTheConsolesKeyEventsAndNoneWhileTheNoticeShows) {
  // Three waits use up these six arrivals. The first two take one key each; the third passes the
  // shrink to 24 rows, drops the "a" typed under the notice, passes the return to 25 rows and ends
  // with Enter.
  script.arrivals = {Press(0x26, 0, 0x100), Press('Q', u'q', 0x02), WindowSize{24, 80}, Press('A', u'a'),
                     WindowSize{25, 80}, Press(0x0D, u'\r')};
  Open();
  console->Flush();
  EXPECT_EQ(Wait(std::nullopt), std::vector<Key>{platform::ExtendedKey(platform::scan::kUp)});
  EXPECT_EQ(Wait(std::nullopt), std::vector<Key>{platform::ExtendedKey(16)});
  EXPECT_EQ(Wait(std::nullopt), std::vector<Key>{platform::kEnterKey});
  EXPECT_EQ(Row(1, 1, 10), std::u16string(10, u' '));  // the screen back over the notice
}

TEST_F(CellConsole, ATimedWaitLastsToItsDeadlineThoughTheSystemsWaitsEndEarly) {
  script.early = milliseconds(1);
  script.arrivals = {kNothing, kNothing, kNothing, kNothing};
  Open();
  // 200.3 ms are left, so the first timeout is 201. That wait wakes after 200 ms with 0.3 ms to
  // go, which rounds up to 1; rounded down it would be a timeout of zero. Two of the four arrivals
  // stay unused.
  const TimePoint deadline = clock.now + milliseconds(200) + std::chrono::microseconds(300);
  EXPECT_TRUE(Wait(deadline).empty());
  EXPECT_GE(clock.now, deadline);
  // Whole milliseconds, rounded up, for what was left each time.
  EXPECT_EQ(script.timeouts, (std::vector<std::optional<milliseconds>>{milliseconds(201), milliseconds(1)}));
}

TEST_F(CellConsole, WithoutAKeyboardNoKeyComesAndAnEndlessWaitEndsTheRun) {
  // The queued "a" shows that a key is ignored, not merely absent, when the keyboard is off.
  script.arrivals = {Press('A', u'a'), kNothing};
  Open({.keyboard = false});
  EXPECT_FALSE(device->Interactive());
  const TimePoint deadline = clock.now + milliseconds(50);
  EXPECT_TRUE(Wait(deadline).empty());
  EXPECT_GE(clock.now, deadline);
  // With no keyboard nothing could ever end this wait, so the device throws ProgramEnd with status
  // 1 instead of hanging.
  try {
    Wait(std::nullopt);
    FAIL() << "the wait returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

TEST_F(CellConsole, AGoneConsoleEndsTheRunAtTheNextWait) {
  Open();
  script.writes_fail = true;
  console->Write("x");
  try {
    // Flush and Wait share the try block, so ProgramEnd may come from either. The arrivals are
    // empty too, so a read would also report the console gone.
    console->Flush();
    Wait(clock.now + milliseconds(10));
    FAIL() << "the wait returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

// The farewell is the console's before the close too: a Ctrl-C hands the
// console back at any moment, with the farewell it has then.
TEST_F(CellConsole, TheFarewellPutsTheCursorBelowTheProgramsOutput) {
  struct Case {
    int row;
    int column;
    ConsoleFarewell farewell;
  };
  // A cursor in column 1 leaves its row free, so row 10 stays 10; in column 5 the row is in use
  // and the farewell moves to 11. Below row 25 there is none, so the row stays 25 and the flag
  // turns true.
  for (const Case& c : {Case{10, 1, {10, false}}, Case{10, 5, {11, false}}, Case{25, 1, {25, false}},
                        Case{25, 7, {25, true}}}) {
    // Assigned in place, and only after the last round's device was reset, so the next scripted
    // console refers to a fresh record.
    script = ConsoleScript{};
    Open();
    console->Locate(c.row, c.column);
    console->Write("");
    console->Flush();
    EXPECT_EQ(script.farewell, c.farewell) << "before the close: " << c.row << ", " << c.column;
    device->Close();
    // Close may be called twice and the destructor runs later still, but the console is left only
    // once.
    device->Close();
    EXPECT_EQ(script.farewell, c.farewell) << c.row << ", " << c.column;
    EXPECT_EQ(script.leaves, 1);
    console.reset();
    device.reset();
    EXPECT_EQ(script.leaves, 1) << "closed once";
  }
}

TEST_F(CellConsole, ClosedWhileTheNoticeShowsTheCursorGoesBelowIt) {
  script.size = WindowSize{20, 80};
  Open();
  console->Write("menu");
  console->Flush();
  // The notice fills row 1, so row 2 is the first free one, wherever the hidden screen's own
  // cursor stands.
  EXPECT_EQ(script.farewell, (ConsoleFarewell{2, false})) << "before the close";
  device->Close();
  EXPECT_EQ(script.farewell, (ConsoleFarewell{2, false}));
}

TEST_F(CellConsole, UnattendedOnATooSmallWindowTheTextsAreLines) {
  script.size = WindowSize{20, 60};
  // Nobody is there to enlarge the window, so with this option the output goes through WriteText
  // as plain lines and no cell is drawn.
  Open({.keyboard = false, .lines_while_too_small = true});
  console->WriteLine("Daily maintenance \xCD caf\x82");
  console->Write("done");
  console->Flush();
  EXPECT_EQ(script.cells_written, 0);
  // The code page 437 bytes arrive as Unicode: CD as the double line, 82 as e acute. "done" has no
  // line end yet, which the farewell's true flag reflects.
  EXPECT_EQ(script.text, u"Daily maintenance \u2550 caf\u00E9\ndone");
  EXPECT_EQ(script.farewell, (ConsoleFarewell{0, true})) << "before the close";
  device->Close();
  EXPECT_EQ(script.farewell, (ConsoleFarewell{0, true}));
}

TEST_F(CellConsole, TheBellRings) {
  Open();
  console->Beep();
  EXPECT_EQ(script.beeps, 1);
}

}  // namespace
