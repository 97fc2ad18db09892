#include <algorithm>

#include "gmock/gmock.h"
#include "common/common.h"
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
  // An exit word there is kept: a loop that queues on does not keep the Ai
  // from ending.
  QueueInput(t.ai, "exitai");
  QueueInput(t.ai, "four");
  EXPECT_EQ(t.ai.shell.PutInInputTwo, "exitai");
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

// While the user is away, boxes do not pile up: one shows, the next messages
// wait in a short list (a repeat is counted on the one it repeats), and those
// that find the list full are only counted; closing a box shows the next.
TEST(ShowMessage, OneBoxShowsTheOthersWaitInAShortList) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.MessageBoxOn = 1;
  t.ai.shell.LogActivity = 1;
  t.mem.ui.noticesStayOpen = true;
  for (int i = 1; i <= 30; ++i) {
    ShowMessage(t.ai, "message" + common::NumText(i), "Stop");
    ShowMessage(t.ai, "message 1", "Stop");  // raised again
  }
  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(t.mem.ui.OpenNotices(), 1u);
  EXPECT_EQ(t.ai.log.WaitingBoxes.size(), 9u);
  // Every message raised went to the log, each repeat too.
  const std::vector<std::string> lines = FileLines(DailyLogPath(t.ai));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "****"), 60);

  ASSERT_TRUE(t.mem.ui.CloseNotice());
  EXPECT_EQ(t.mem.ui.messageBoxes.size(), 2u);
  EXPECT_EQ(t.mem.ui.messageBoxes[1].text, "message 2");
  const std::string scroll = t.mem.ui.Text(t.ai.shell.AiWin, aiwin::kScrollBox);
  EXPECT_NE(scroll.find("MSG:        Stop, message 1 (raised again 30 times)"), std::string::npos) << scroll;
  EXPECT_NE(scroll.find("MSG:        20 more messages, see the log"), std::string::npos) << scroll;
  while (t.mem.ui.CloseNotice()) {
  }
  EXPECT_EQ(t.mem.ui.messageBoxes.size(), 10u);
  EXPECT_EQ(t.mem.ui.messageBoxes.back().text, "message 10");
  EXPECT_FALSE(t.ai.log.BoxShown);
  // With none showing, the next message shows at once.
  ShowMessage(t.ai, "later", "Stop");
  EXPECT_EQ(t.mem.ui.OpenNotices(), 1u);
  EXPECT_EQ(t.mem.ui.messageBoxes.back().text, "later");
}
