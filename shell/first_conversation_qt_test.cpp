// A new user's first conversation, on the real toolkit without a display:
// the whole start-up on a brand-new brain with the first settings as they
// ship, then ten ordinary turns typed into the input box. Each turn leaves
// its input and output in the day's log, and none raises a message. The
// main window and the Settings window are pictured into the build folder,
// for a person to look at after the tests.
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "braindb/settings_file.h"
#include "braindb/settings_format.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "shell/shell.h"
#include "shell/test_loops.h"
#include "testing/qt_test_mind.h"

namespace {

using loops::FirstSettingsTable;

bool StartsWith(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

TEST(FirstConversation, TenTurnsOnANewBrainWithTheFirstSettings) {
  QtTestMind t;
  Mind& ai = t.ai;
  std::string report;
  ASSERT_TRUE(WriteFirstSettings(FirstSettingsTable(), t.folder.Path("data/DaRevidazo.dat"), report)) << report;
  ASSERT_FALSE(common::FileExists(t.folder.Path("data/BrainDatabase.dat")));
  StartUp(ai, {});
  ASSERT_EQ(ai.shell.Run, 1);
  ASSERT_TRUE(common::FileExists(t.folder.Path("data/BrainDatabase.dat")));
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(t.ui().Caption(ai.shell.AiWin), "Ai - ReV021or");

  const char* turns[] = {"hello",           "how are you",      "what is your name", "my name is Sam",
                         "the dog likes the cat", "where do you live", "I like green apples",
                         "do you like music", "the sky is blue", "how are you"};
  const std::vector<std::string> startLines(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end());
  std::vector<std::string> seen;
  common::ReadLines(DailyLogPath(ai), seen);
  for (const char* turn : turns) {
    SCOPED_TRACE(turn);
    t.ui().SetText(ai.shell.AiWin, aiwin::kInputBox, turn);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(ai.shell.Run, 1);
    std::vector<std::string> log;
    common::ReadLines(DailyLogPath(ai), log);
    ASSERT_GT(log.size(), seen.size());
    const std::vector<std::string> added(log.begin() + static_cast<std::ptrdiff_t>(seen.size()), log.end());
    seen = log;
    auto has = [&](auto pred) { return std::any_of(added.begin(), added.end(), pred); };
    EXPECT_TRUE(has([&](const std::string& l) {
      return StartsWith(l, "input: ") && common::Contains(common::Lower(l), common::Lower(turn));
    }));
    EXPECT_TRUE(has([](const std::string& l) { return StartsWith(l, "output: ") && l.size() > 8; }));
    for (const std::string& l : added) EXPECT_FALSE(StartsWith(l, "error: ")) << l;
  }
  // No message came during the turns (the start-up's own notices may stand).
  for (const std::string& line : ai.log.ScrollLines) {
    const bool fromStart = std::find(startLines.begin(), startLines.end(), line) != startLines.end();
    EXPECT_FALSE(StartsWith(line, "MSG:") && !fromStart) << line;
  }

  // The pictures a person looks at after the tests.
  const std::string folder = common::ProgramFolder();
  EXPECT_TRUE(t.ui().SaveWindowPng(ai.shell.AiWin, folder + "main-window.png"));
  OpenSettings(ai);
  ASSERT_NE(ai.shell.SettingsWin, 0);
  EXPECT_TRUE(t.ui().SaveWindowPng(ai.shell.SettingsWin, folder + "settings-window.png"));
  t.ui().Show(ai.editor.NNEDialog, plat::ShowMode::Normal);
  EXPECT_TRUE(t.ui().SaveWindowPng(ai.editor.NNEDialog, folder + "brain-editor.png"));
}

}  // namespace
