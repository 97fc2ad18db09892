#include "gmock/gmock.h"
#include "shell/test_mind.h"

TEST(CountersToCells, HoldsTheMirroredCountersTo0To511) {
  TestMind t;
  auto& counters = t.ai.shell.ProcessCounters;
  counters[1] = 600;
  counters[2] = -3;
  counters[3] = 5;
  counters[175] = 512;
  counters[176] = 700;
  CountersToCells(t.ai);
  EXPECT_EQ(counters[1], 511);
  EXPECT_EQ(counters[2], 0);
  EXPECT_EQ(counters[3], 5);
  EXPECT_EQ(counters[175], 511);
  EXPECT_EQ(counters[176], 700) << "only 1 to 175 are mirrored";
}

TEST(CountersReport, EmptiesTheTooltipText) {
  TestMind t;
  t.ai.shell.TooltipText = "Stats";
  CountersReport(t.ai);
  EXPECT_EQ(t.ai.shell.TooltipText, "");
}
