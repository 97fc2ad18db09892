#include "gmock/gmock.h"
#include "log/log.h"
#include "mind/mind.h"
#include "testing/main_window.h"

using ::testing::ElementsAre;
using ::testing::EndsWith;

TEST(StatusText, ShowsTheTextAndLeavesABlankNoticeAfterFinished) {
  TestMind t;
  OpenTestAiWin(t, 600);
  plat::WindowDesc user;
  user.controls = {{plat::ControlKind::Label, 1, "", 0, 0, 100, 20}};
  t.ai.senses.UserWin = t.mem.ui.CreateWindow(user, [](plat::WindowId, const plat::Event&) { return 0; });
  t.ai.log.DebugMode = 1;

  StatusText(t.ai, "Processing input...");
  EXPECT_EQ(t.mem.ui.StatusText(t.ai.shell.AiWin, aiwin::kStatusBar, 0), "Processing input...");
  EXPECT_EQ(t.mem.ui.Text(t.ai.senses.UserWin, 1), "Processing input...");
  EXPECT_EQ(t.ai.log.PendingNotice, "");

  StatusText(t.ai, "Finished");
  EXPECT_EQ(t.mem.ui.StatusText(t.ai.shell.AiWin, aiwin::kStatusBar, 0), "Finished");
  EXPECT_EQ(t.ai.log.PendingNotice, " ");
  EXPECT_THAT(t.mem.debug.lines, ElementsAre("[Ai ] Notifications:Processing input...",
                                             "[Ai ] Notifications:Finished"));
}

TEST(StatusText, WithoutWindowsOnlyTheNoticeChanges) {
  TestMind t;
  StatusText(t.ai, "Finished");
  EXPECT_EQ(t.ai.log.PendingNotice, " ");
}

TEST(QueueInput, FillsTheFirstPlaceThenReplacesTheSecond) {
  TestMind t;
  QueueInput(t.ai, "one");
  QueueInput(t.ai, "two");
  EXPECT_EQ(t.ai.shell.PutInInput, "one");
  EXPECT_EQ(t.ai.shell.PutInInputTwo, "two");
  QueueInput(t.ai, "three");
  EXPECT_EQ(t.ai.shell.PutInInput, "one");
  EXPECT_EQ(t.ai.shell.PutInInputTwo, "three");
}

TEST(ShowMessage, GoesToTheScrollAndTheLogWhenBoxesAreOff) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.LogActivity = 1;
  ShowMessage(t.ai, "Problem writing scroll to log", "Error...Scrole");
  ShowMessage(t.ai, "Problem writing scroll to log", "Error...Scrole");

  EXPECT_EQ(t.ai.log.ScroleLine, "MSG:        Error...Scrole, Problem writing scroll to log");
  EXPECT_THAT(t.mem.ui.Text(t.ai.shell.AiWin, aiwin::kScrollBox),
              EndsWith(" \r\n MSG:        Error...Scrole, Problem writing scroll to log"));
  EXPECT_EQ(t.ai.log.LogText[3], "Error...Scrole - Problem writing scroll to log");
  EXPECT_EQ(t.ai.log.LastMessage, t.ai.log.LogText[3]);
  EXPECT_TRUE(t.mem.ui.messageBoxes.empty());

  // One scroll line (the second is a repeat), two records.
  std::vector<std::string> lines = FileLines(DailyLogPath(t.ai));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "****");
  EXPECT_EQ(lines[2], "error: Error...Scrole - Problem writing scroll to log");
  EXPECT_EQ(lines[3], "****");
  EXPECT_EQ(t.ai.shell.ProcessCounters[46], 2);
}

TEST(ShowMessage, ShowsABoxWhenMessageboxIsOn) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.MessageBoxOn = 1;
  ShowMessage(t.ai, "Can't create DirectX window", "Error");
  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "Can't create DirectX window");
  EXPECT_EQ(t.mem.ui.messageBoxes[0].title, "Error");
  EXPECT_EQ(t.mem.ui.messageBoxes[0].buttons, plat::Buttons::Ok);
  EXPECT_EQ(t.ai.log.ScroleLine, "");
  EXPECT_EQ(t.ai.log.LogText[3], "Error - Can't create DirectX window");
}
