// Fast scripts on the running main window: the keyword loads the script and
// holds the main timer, timer 4 steps through the lines on the clock and
// switches the board's outputs, and the main timer takes over at the end.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "testing/test_brain.h"
#include "testing/traces.h"

namespace {

using Calls = std::vector<std::string>;

class FastScriptRun : public TestBrain {
 protected:
  static constexpr std::int32_t kKeywordCell = 2050;

  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(2100);
    ai.log.DebugMode = 1;
    ai.shell.Run = 1;
    OpenAiWin(ai);
    ui().SetTimer(ai.shell.AiWin, aiwin::kMainTimer, ai.shell.MainTimerMs);
    // Cells whose operation switches digital output 1 on and off.
    PutWord(2060, "lamp on");
    EditCell(2060, [](CellRecord& c) { c.Translation2 = 11; });
    PutWord(2061, "lamp off");
    EditCell(2061, [](CellRecord& c) { c.Translation2 = 21; });
    t.mem.board.ClearCalls();
  }

  plat::MemoryUi& ui() { return t.mem.ui; }
  bool Armed(int timer) { return ui().TimerArmed(ai.shell.AiWin, timer); }

  // Writes scripts/<name> and runs the keyword cell "fastscript" naming it.
  void Load(const std::vector<std::string>& lines, const std::string& name = "lamp.txt") {
    ASSERT_TRUE(common::WriteLines(t.Path("scripts/" + name), lines));
    EditCell(kKeywordCell, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation5 = "fastscript";
      c.Translation8 = name;
    });
    DoCellKeyword(ai, kKeywordCell);
  }

  // The texts of the script lines run so far, in their order.
  std::vector<std::string> LinesRun() {
    std::vector<std::string> texts;
    for (const std::string& line : testkit::LinesAfter(t.TracesOf("Scrole..."), "FS:         line:")) {
      const std::size_t at = line.find(", text: ");
      const std::size_t end = line.find(", ", at + 8);
      texts.push_back(line.substr(at + 8, end - at - 8));
    }
    return texts;
  }
};

TEST_F(FastScriptRun, ATimedScriptSwitchesOutputOneOnAndOffThenTheMainTimerRuns) {
  Load({"timer:250", "lamp on", "lamp off"});
  EXPECT_FALSE(Armed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 1);
  // The first tick at 100 ms sets the interval; the word runs 250 ms later.
  ui().AdvanceTime(349);
  EXPECT_EQ(t.mem.board.Calls(), Calls{});
  EXPECT_EQ(ai.kw.FastScriptInterval, 250);
  ui().AdvanceTime(1);
  EXPECT_EQ(t.mem.board.Calls(), Calls{"SetDigitalChannel(1)"});
  ui().AdvanceTime(249);
  EXPECT_EQ(t.mem.board.Calls(), Calls{"SetDigitalChannel(1)"});
  ui().AdvanceTime(1);
  EXPECT_EQ(t.mem.board.Calls(), (Calls{"SetDigitalChannel(1)", "ClearDigitalChannel(1)"}));
  EXPECT_TRUE(Armed(aiwin::kFastScriptTimer));
  // The fourth tick reads the empty line: the script ends.
  ui().AdvanceTime(250);
  EXPECT_FALSE(Armed(aiwin::kFastScriptTimer));
  EXPECT_TRUE(Armed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 0);
  EXPECT_EQ(LinesRun(), (std::vector<std::string>{"timer:250", "lamp on", "lamp off", ""}));
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("Scrole..."), "FS:         line: 2, text: lamp on, RQ after CreateAReply: 0"));
}

TEST_F(FastScriptRun, TimingLinesWithoutAPositiveNumberTick500) {
  for (const char* timing : {"timer:0", "timer:abc", "timer:-40"}) {
    ai.kw.FastScriptInterval = 250;
    Load({timing, "lamp on"});
    ui().AdvanceTime(100);
    EXPECT_EQ(ai.kw.FastScriptInterval, 500) << timing;
    ui().AdvanceTime(499);
    EXPECT_FALSE(t.mem.board.DigitalOutput(1)) << timing;
    ui().AdvanceTime(1);
    EXPECT_TRUE(t.mem.board.DigitalOutput(1)) << timing;
    ui().AdvanceTime(500);
    EXPECT_TRUE(Armed(aiwin::kMainTimer)) << timing;
    t.mem.board.ClearAllDigital();
  }
}

TEST_F(FastScriptRun, ALongScriptRunsItsFirst98Lines) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 120; ++n) lines.push_back("w" + std::to_string(n));
  Load(lines);
  // 99 ticks: 98 lines and the empty line 99 after them.
  ui().AdvanceTime(100 + 98 * 500);
  EXPECT_TRUE(Armed(aiwin::kMainTimer));
  const std::vector<std::string> run = LinesRun();
  ASSERT_EQ(run.size(), 99u);
  EXPECT_EQ(run[0], "w1");
  EXPECT_EQ(run[97], "w98");
  EXPECT_EQ(run[98], "");
}

// A script holds the main cycle for a bounded time, whatever ticks its
// lines set: the tick that would pass the bound comes at the bound, runs
// its line, and the script ends there and says so.
TEST_F(FastScriptRun, AScriptHoldsTheMainCycleForABoundedTime) {
  ASSERT_EQ(ai.kw.NamedScriptMs, 120000);
  Load({"timer:100000", "lamp on", "lamp off", "lamp on", "lamp off"});
  ui().AdvanceTime(100 + 100000);
  EXPECT_EQ(t.mem.board.Calls(), Calls{"SetDigitalChannel(1)"});
  EXPECT_FALSE(Armed(aiwin::kMainTimer));
  ui().AdvanceTime(120000 - 100100 - 1);
  EXPECT_EQ(t.mem.board.Calls(), Calls{"SetDigitalChannel(1)"});
  ui().AdvanceTime(1);
  EXPECT_EQ(t.mem.board.Calls(), (Calls{"SetDigitalChannel(1)", "ClearDigitalChannel(1)"}));
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("Scrole..."), "KEY:        fastscript stopped at its bound: 120000 ms"));
  EXPECT_FALSE(Armed(aiwin::kFastScriptTimer));
  EXPECT_TRUE(Armed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 0);
  EXPECT_EQ(LinesRun(), (std::vector<std::string>{"timer:100000", "lamp on", "lamp off"}));
}

TEST_F(FastScriptRun, AQueuedInputRunsAsTheNextLineAndStaysInTheSecondSlot) {
  Load({"timer:50", "lamp on", "lamp on"});
  ui().AdvanceTime(100);
  QueueInput(ai, "lamp off");
  ui().AdvanceTime(50);
  EXPECT_EQ(ai.shell.PutInInput, "");
  EXPECT_EQ(ai.shell.PutInInputTwo, "lamp off");
  ui().AdvanceTime(50 * 3);
  EXPECT_EQ(t.mem.board.Calls(), (Calls{"SetDigitalChannel(1)", "ClearDigitalChannel(1)", "SetDigitalChannel(1)"}));
  EXPECT_EQ(LinesRun(), (std::vector<std::string>{"timer:50", "lamp on", "lamp off", "lamp on", ""}));
  EXPECT_TRUE(Armed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.PutInInputTwo, "lamp off");
}

TEST_F(FastScriptRun, AShortScriptLoadedOverAnUnfinishedOneRunsOnlyItsOwnLines) {
  Load({"timer:50", "old 1", "old 2", "old 3", "old 4"}, "long.txt");
  ui().AdvanceTime(150);
  Load({"lamp on", "lamp off"});
  ui().AdvanceTime(100 + 2 * 50);
  EXPECT_EQ(LinesRun(), (std::vector<std::string>{"timer:50", "old 1", "lamp on", "lamp off", ""}));
  EXPECT_EQ(t.mem.board.Calls(), (Calls{"SetDigitalChannel(1)", "ClearDigitalChannel(1)"}));
  EXPECT_FALSE(Armed(aiwin::kFastScriptTimer));
  EXPECT_TRUE(Armed(aiwin::kMainTimer));
}

}  // namespace
