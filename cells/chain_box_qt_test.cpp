// A message box raised inside a long chain of cells on the real toolkit: the
// box keeps no one waiting (the chain holds the database meanwhile) and is
// shown once for the whole chain.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "mind/mind.h"
#include "testing/qt_test_mind.h"
#include "testing/wait_for.h"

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
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      shown.push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(5);

  NNActivateCell(ai, 2005, "Timer1");
  ASSERT_TRUE(testkit::WaitForPumping([&] { t.ui().WaitEvents(20); }, [&] { return !ai.log.BoxShown; }));
  EXPECT_EQ(shown, std::vector<std::string>{"Can't open file"});
  CloseBrainDatabase(ai);
}

}  // namespace
