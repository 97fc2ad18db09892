// Loops of cells that timers keep restarting, on a started Ai with message
// boxes on and a user who closes none: each loop that a timer of its own
// drives is ended with one line and its timer stopped; the main timer's pass
// goes on. In every case at most one box shows, a line or log record the
// loop repeats is written once, and the next typed input is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/test_loops.h"
#include "testing/test_mind.h"
#include "testing/traces.h"

namespace {

std::vector<std::string> ScrollLines(TestMind& t) { return t.TracesOf("Scrole..."); }

size_t Count(const std::vector<std::string>& lines, const std::string& head) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

TEST(TimerLoops, EachLoopIsEndedOrKeptHarmless) {
  for (const loops::Loop& loop : loops::kLoops) {
    SCOPED_TRACE(loop.label);
    TestMind t;
    Mind& ai = t.ai;
    ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
    ai.shell.MessageBoxOn = 1;
    t.mem.ui.noticesStayOpen = true;
    ai.log.DebugMode = 1;  // the scroll lines are read in the traces
    const std::int32_t cell = loops::StartLoop(ai, loop);
    ASSERT_NE(cell, 0);
    // Fifty seconds: the main timer's pass comes some sixteen times, a timer
    // of 10 ms would come 5000 times.
    t.mem.ui.AdvanceTime(50000);

    const std::vector<std::string> lines = ScrollLines(t);
    const size_t ended = Count(lines, "NNE:        loop of cell" + common::NumText(cell) + " stopped");
    if (loop.timer == 1) {
      EXPECT_EQ(ended, 0u);
    } else {
      EXPECT_EQ(ended, 1u);
      EXPECT_FALSE(t.mem.ui.TimerArmed(ai.shell.AiWin, loop.timer));
    }
    EXPECT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, aiwin::kMainTimer));
    // One box, its message raised by every activation; the log has it once.
    EXPECT_EQ(t.mem.ui.OpenNotices(), 1u);
    ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
    EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "Can't open file");
    const std::vector<std::string> log = FileLines(DailyLogPath(ai));
    EXPECT_EQ(std::count(log.begin(), log.end(), "error: Stop - Can't open file"), 1);
    EXPECT_LT(std::count(log.begin(), log.end(), "****"), 40) << "the log grows with the loop";

    t.mem.ui.TypeText(ai.shell.AiWin, aiwin::kInputBox, "hello there");
    t.mem.ui.PressEnter(ai.shell.AiWin, aiwin::kInputBox);
    EXPECT_TRUE(testkit::HasLine(ScrollLines(t), "IN:         hello there"));
  }
}

// A loop that goes on (the main timer's pass) says how often its lines came
// again once it has run for a while, in one line; after that its message is
// written once more and counted again.
TEST(TimerLoops, ALoopThatGoesOnCountsItsRepeatsNowAndThen) {
  TestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  ai.log.DebugMode = 1;
  ASSERT_NE(loops::StartLoop(ai, loops::kLoops[3]), 0);
  t.mem.ui.AdvanceTime(75000);
  const std::vector<std::string> lines = ScrollLines(t);
  EXPECT_EQ(Count(lines, "SCR:        lines and messages repeated"), 1u);
  EXPECT_EQ(Count(lines, "MSG:        Stop, Can't open file"), 2u);
}

// A ring of cells, each arming timer 10 for the next: the timer's budget is
// spent however many cells share it, and the ring is ended with one line and
// the timer stopped. A cell on the main timer's pass that runs a long chain
// on every pass is ended the same way, and the pass goes on without it.
TEST(TimerLoops, RingsOfTimerCellsAndAWideMainTimerCellAreEnded) {
  for (const int ring : {40, 300, 0}) {
    SCOPED_TRACE(ring);
    TestMind t;
    Mind& ai = t.ai;
    ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
    ai.log.DebugMode = 1;
    std::vector<std::int32_t> cells;
    for (int k = 0; k < ring; ++k) {
      cells.push_back(TakeNewCellNumber(ai));
      ASSERT_NE(cells.back(), 0);
      ai.bd.BDLastEntry = std::max(ai.bd.BDLastEntry, cells.back());
    }
    for (int k = 0; k < ring; ++k) {
      CellRecord c;
      c.Translation5 = "f7activatef10millisec";
      c.Translation7 = common::TrimLeft(common::NumText(cells[static_cast<size_t>((k + 1) % ring)]));
      c.Translation10 = "10";
      c.WeightsMiscVar04 = "<keyword-ifa>";
      ai.bd.NNExpandedFields = c;
      ASSERT_TRUE(WriteNewCell(ai, cells[static_cast<size_t>(k)]));
    }
    if (ring > 0) {
      DoCellKeyword(ai, cells[0]);
    } else {
      CellRecord c;
      c.WeightsMiscVar04 = "<activate-cell:" + common::TrimLeft(common::NumText(loops::kOnTimerCell)) + ">";
      ai.bd.NNExpandedFields = c;
      ASSERT_TRUE(WriteCell(ai, loops::kOnTimerCell));
      ai.kw.NNEOnTimer = 1;
    }
    t.mem.ui.AdvanceTime(30000);
    const std::vector<std::string> lines = ScrollLines(t);
    EXPECT_EQ(Count(lines, "NNE:        loop of cell"), 1u);
    EXPECT_FALSE(t.mem.ui.TimerArmed(ai.shell.AiWin, aiwin::kTimerTen));
    EXPECT_EQ(ai.kw.NNEOnTimer, 0);
    EXPECT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, aiwin::kMainTimer));
    t.mem.ui.TypeText(ai.shell.AiWin, aiwin::kInputBox, "hello there");
    t.mem.ui.PressEnter(ai.shell.AiWin, aiwin::kInputBox);
    EXPECT_TRUE(testkit::HasLine(ScrollLines(t), "IN:         hello there"));
  }
}

}  // namespace
