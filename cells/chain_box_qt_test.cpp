// A message box raised inside a long chain of cells on the real toolkit: the
// chain holds the database, so the box waits; it is shown once, after the
// chain, when the event loop comes back to wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "mind/mind.h"
#include "testing/qt_test_mind.h"

namespace {

TEST(ChainBoxes, AMessageOfALongChainIsShownOnceAfterTheChain) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Node01ToCell = 3000;
  ASSERT_TRUE(WriteCell(ai, 1));
  ai.bd.BDLastEntry = 3000;
  ai.bd.NNExpandedFields = CellRecord{};
  ASSERT_TRUE(WriteCell(ai, 3000));
  // A tag file that can't be opened, in a cell that activates itself.
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Translation9 = "text\\missing.txt";
  ai.bd.NNExpandedFields.WeightsMiscVar04 = "<tagfile><activate cell:2005>";
  ASSERT_TRUE(WriteCell(ai, 2005));
  ai.shell.MessageBoxOn = 1;

  // Every box that shows is read and answered.
  std::vector<std::string> shown;
  QEventLoop loop;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown.push_back(box->text().toStdString());
    box->button(QMessageBox::Ok)->click();
    // A second box of the chain would be the next modal one when this runs.
    QTimer::singleShot(0, &loop, [&] {
      if (QApplication::activeModalWidget() == nullptr) loop.quit();
    });
  });
  answer.start(5);

  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_TRUE(shown.empty());  // not while the chain held the database
  // A guard against a box that never comes; the box itself ends the loop.
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(shown, std::vector<std::string>{"Can't open file"});
  CloseBrainDatabase(ai);
}

}  // namespace
