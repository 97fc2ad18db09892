// Message boxes of the Ai on the real toolkit while a timer loop or a long
// chain keeps raising them: at most one box shows at a time, the others wait
// in a short list or are counted in the log, and the Ai keeps answering what
// is typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "shell/test_loops.h"
#include "testing/qt_test_mind.h"
#include "testing/test_mind.h"
#include "testing/wait_for.h"

namespace {

// The message boxes that show now.
std::vector<QMessageBox*> OpenBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

// The user closes every box that shows.
void CloseOpenBoxes() {
  for (QMessageBox* box : OpenBoxes())
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
}

// The lines of the day's log that begin with `head`.
size_t LogLines(Mind& ai, const std::string& head) {
  const std::vector<std::string> log = FileLines(DailyLogPath(ai));
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
}

// A started Ai whose cell re-arms timer 10 on itself every 10 ms, its tag
// file failing each time, while nobody closes a box: one box shows, a line
// typed meanwhile is answered within two seconds, and the loop is ended with
// one line and its timer stopped.
TEST(MessageBoxes, ATimerLoopOnAFailingTagFileIsEndedWhileTypedInputIsAnswered) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  ai.shell.MessageBoxOn = 1;
  ai.shell.LogScroll = 1;  // the scroll lines go to the day's log, where they are read
  size_t mostBoxes = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { mostBoxes = std::max(mostBoxes, OpenBoxes().size()); });
  watch.start(2);
  const std::int32_t cell = loops::StartLoop(ai, loops::kLoops[0]);
  ASSERT_NE(cell, 0);
  auto pump = [&] { t.ui().WaitEvents(20); };
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return !OpenBoxes().empty(); }));

  // The user's Enter comes through the event queue, among the timer's ticks.
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  t.ui().SetText(ai.shell.AiWin, aiwin::kInputBox, "hello there");
  const std::int64_t typed = ai.os.clock.Ticks();
  QCoreApplication::postEvent(input, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  QCoreApplication::postEvent(input, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return LogLines(ai, "input: hello there") == 1; }));
  EXPECT_LE(ai.os.clock.Ticks() - typed, 2000 * testkit::WaitFactor());

  const std::string ended = "NNE:        loop of cell" + common::NumText(cell) + " stopped";
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return LogLines(ai, ended) == 1; }));
  EXPECT_FALSE(t.ui().TimerArmed(ai.shell.AiWin, 10));
  // A while longer: nothing starts the loop again.
  const std::int64_t after = ai.os.clock.Ticks();
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return ai.os.clock.Ticks() - after > 500; }));
  EXPECT_EQ(LogLines(ai, ended), 1u);
  // Written once for the loop, and once more when a tick came inside the
  // typed line's own chain: not once a tick.
  EXPECT_LE(LogLines(ai, "error: Stop - Can't open file"), 2u);
  EXPECT_EQ(OpenBoxes().size(), 1u);
  EXPECT_LE(mostBoxes, 1u);
  CloseOpenBoxes();
}

// One chain of 1,200 cells, each showing a message of its own: one box shows
// and nine wait; the others go to the log only, counted there at the chain's
// end. The user who closes the boxes sees ten in all.
TEST(MessageBoxes, AChainOfManyMessagesShowsAShortListAndCountsTheRest) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  constexpr std::int32_t kFirst = 2001;
  constexpr std::int32_t kMessages = 1200;
  constexpr std::int32_t kLast = kFirst + kMessages - 1;
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Node01ToCell = kLast;
  ASSERT_TRUE(WriteCell(ai, 1));
  ai.bd.BDLastEntry = kLast;
  for (std::int32_t n = kFirst; n <= kLast; ++n) {
    CellRecord c;
    c.Translation5 = "messagebox";
    c.Translation8 = "message" + common::NumText(n);
    c.Translation11 = "Chain";
    std::string tags = "<keyword-ifa>";
    if (n < kLast) tags += "<activate cell:" + common::TrimLeft(common::NumText(n + 1)) + ">";
    c.WeightsMiscVar04 = tags;
    ai.bd.NNExpandedFields = c;
    ASSERT_TRUE(WriteCell(ai, n));
  }
  ai.shell.MessageBoxOn = 1;
  ai.shell.LogActivity = 1;

  NNActivateCell(ai, kFirst, "Timer1");
  EXPECT_EQ(LogLines(ai, "error: Chain - message"), static_cast<size_t>(kMessages));
  EXPECT_EQ(LogLines(ai, "error: Messages - 1190 more messages, see the log"), 1u);
  std::vector<std::string> shown;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    const std::vector<QMessageBox*> boxes = OpenBoxes();
    ASSERT_LE(boxes.size(), 1u);
    if (boxes.empty()) return;
    shown.push_back(boxes[0]->text().toStdString());
    boxes[0]->button(QMessageBox::Ok)->click();
  });
  user.start(5);
  ASSERT_TRUE(testkit::WaitForPumping([&] { t.ui().WaitEvents(20); }, [&] { return !ai.log.BoxShown; }));
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown.front(), "message 2001");
  EXPECT_EQ(shown.back(), "message 2010");
  CloseBrainDatabase(ai);
}

}  // namespace
