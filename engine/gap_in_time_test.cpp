/*
 * Runs GapInTime and DateTimeVars against a clock set by hand, so that each gap is an exact number
 * of seconds. At sets the time and Gap writes the threshold and text of cell 929. The tests then
 * set the pass times and timer interval themselves and read back the spoken output, the counters
 * and the log.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

class GapInTimeTest : public EngineTest {
 protected:
  // The date is fixed at 3 July 2026, which the date counters test relies on.
  void At(int hour, int minute, int second) {
    plat::DateTime d;
    d.year = 2026;
    d.month = 7;
    d.day = 3;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    t.mem.clock.SetNow(d);
  }
  void Gap(std::int32_t threshold, const std::string& text) {
    EditCell(929, [&](CellRecord& c) {
      c.Translation2 = threshold;
      c.Translation8 = text;
    });
  }
};

TEST_F(GapInTimeTest, PauseLongerThanThresholdIsAnswered) {
  struct Case {
    std::string passTime;
    std::int32_t threshold;
    bool said;
  } cases[] = {
      {"10:00:00", 0, true},    // 25 s: difference 22 over 20
      {"09:59:52", 30, false},  // difference 30, not greater than 30
      {"23:59:50", 0, true},    // midnight passed
  };
  // At 10:00:25 with a 3 s timer, the last case gives 36025 - 86390 - 3 = -50368. That is below
  // -20, so it is raised to 21, just over the threshold of 20.
  for (const auto& c : cases) {
    Gap(c.threshold, "Are you still there");
    ai.shell.StartUpStage = 0;
    ai.shell.MainTimerMs = 3000;
    ai.shell.PassTime = c.passTime;
    ai.shell.PreviousPassTime = c.passTime;
    // Output left by an earlier case would otherwise pass for this one's.
    ai.engine.LastOutput.clear();
    At(10, 0, 25);
    GapInTime(ai);
    EXPECT_EQ(ai.engine.LastOutput.find("Are you still there") != std::string::npos, c.said) << c.passTime;
    EXPECT_EQ(ai.shell.PassTime, "10:00:25");
  }
}

TEST_F(GapInTimeTest, FirstCycleAfterStartIsNotMeasured) {
  ai.shell.StartUpStage = 2;
  ai.shell.PassTime = "01:00:00";
  At(10, 0, 0);
  GapInTime(ai);
  EXPECT_EQ(ai.shell.StartUpStage, 1);
  EXPECT_EQ(ai.shell.PassTime, "01:00:00");
}

TEST_F(GapInTimeTest, ProcessTimeLoggedOnlyWhenItDiffers) {
  Gap(0, "");
  ai.shell.MainTimerMs = 3000;
  ai.shell.PassTime = ai.shell.PreviousPassTime = "10:00:00";
  At(10, 0, 3);
  GapInTime(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[168], 0);
  // The first call moved PassTime to 10:00:03, so the difference is 5 - 3 - 3 = -1, while the
  // process time still counts from 10:00:00.
  At(10, 0, 5);
  ai.shell.PreviousPassTime = "10:00:00";
  GapInTime(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[168], 5);
  EXPECT_TRUE(WasLogged("GIT:        time diff: -1, timer offset: 3, process time: 5"));
}

TEST_F(GapInTimeTest, DateTimeCounters) {
  At(9, 5, 0);
  DateTimeVars(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[171], 3);
  EXPECT_EQ(ai.shell.ProcessCounters[172], 7);
  EXPECT_EQ(ai.shell.ProcessCounters[173], 26);
  EXPECT_EQ(ai.shell.ProcessCounters[174], 5);
  EXPECT_EQ(ai.shell.ProcessCounters[175], 9);
  EXPECT_EQ(ai.engine.MiscVar, " 3 7 26 5 9");
}
