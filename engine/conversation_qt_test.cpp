// The conversation on the real toolkit, without a display: the start-up
// builds the main window's Qt widgets, a sentence put into the input box and
// its Enter go through one engine cycle into the scroll box, the output box
// and the day's log; "exitai" ends the run and the shutdown saves the
// window's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/qt/qt_platform.h"
#include "shell/shell.h"
#include "testing/test_mind.h"
#include "testing/traces.h"

namespace {

// Full logging, no message boxes, and a brain whose processing mode 7
// (cell 832) makes the reply echo the input.
void PrepareFolder(const TempFolder& folder) {
  SettingsRecordFile file;
  ASSERT_TRUE(file.CreateNew(folder.Path(kSettingsFileName)));
  const std::pair<int, DaRevidazoRecord> records[] = {
      {rec::kLogActivity, {1, ""}},   {rec::kLogScroll, {1, ""}}, {rec::kTimerText, {0, "3000"}},
      {rec::kAiName, {0, "Ai"}},      {rec::kMessageBoxOn, {0, ""}},
  };
  for (const auto& [record, value] : records) ASSERT_TRUE(file.Write(record, value));
  ASSERT_TRUE(file.Write(128, {0, ""}));

  plat::MemoryPlatform mem;
  Mind m(mem.platform(), folder.path);
  CellRecord& c = m.bd.NNExpandedFields;
  ASSERT_TRUE(OpenBrainDatabase(m));
  c = CellRecord{};
  c.Node01ToCell = 2001;
  ASSERT_TRUE(WriteCell(m, 1));
  c = CellRecord{};
  c.Translation1 = 7;
  ASSERT_TRUE(WriteCell(m, 832));
  c = CellRecord{};
  ASSERT_TRUE(WriteCell(m, 2001));
  CloseBrainDatabase(m);
}

TEST(ConversationOnTheDesktop, ATypedSentenceGoesThroughOneCycleAndExitAiEndsTheRun) {
  TempFolder folder(DataFolders());
  PrepareFolder(folder);
  common::MakeFolder(folder.path + "run");
  plat::QtPlatform qt(folder.path + "run");
  Mind ai(qt.platform(), folder.path);
  plat::Ui& ui = qt.platform().ui;
  StartUp(ai, {});
  const plat::WindowId w = ai.shell.AiWin;
  ASSERT_NE(w, 0);
  // What the input box's Enter hands the main window's handler.
  auto enter = [&](const std::string& text) {
    ui.SetText(w, aiwin::kInputBox, text);
    plat::Event e;
    e.kind = plat::EventKind::Command;
    e.id = aiwin::kInputBox;
    e.code = plat::Notify::Enter;
    AiWinHandler(ai, w, e);
  };

  enter("hello there");
  EXPECT_NE(ui.Text(w, aiwin::kScrollBox).find("IN:         hello there"), std::string::npos);
  EXPECT_EQ(ui.Text(w, aiwin::kOutputBox), "Hello there.");
  EXPECT_EQ(ui.Text(w, aiwin::kInputBox), "");
  const auto lines = testkit::DailyLogLines(folder.path);
  EXPECT_TRUE(testkit::HasLine(lines, "input: hello there"));
  EXPECT_TRUE(testkit::HasLine(lines, "output: Hello there."));

  enter("exitai");
  EXPECT_EQ(ai.shell.Run, 0);
  ShutDown(ai);
  SettingsRecordFile file;
  DaRevidazoRecord r;
  ASSERT_TRUE(file.Open(folder.Path(kSettingsFileName), false));
  ASSERT_TRUE(file.Read(44, r));
  EXPECT_FALSE(r.text.empty());
}

}  // namespace
