// The User Window on the real toolkit, drawn without a display: built from
// its cells, pictured at cell 933's size, and a click on its button
// activates the button's cell.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "senses/senses.h"
#include "testing/qt_test_mind.h"

namespace {

void PutCell(Mind& ai, std::int32_t n, const std::string& tags, int x, int y, int w, int h,
             const std::string& f7 = "") {
  ReadCellOrEmpty(ai, n);
  CellRecord& r = ai.bd.NNExpandedFields;
  r = CellRecord{};
  r.WeightsMiscVar04 = tags;
  r.Translation1 = x;
  r.Translation2 = y;
  r.Translation3 = w;
  r.Translation4 = h;
  r.Translation7 = f7;
  ASSERT_TRUE(WriteCell(ai, n));
}

// The brain ends at cell 2010: the window is built from the cells before it.
void OpenWindowOfCellsUpTo2010(Mind& ai) {
  ReadCellOrEmpty(ai, 1);
  ai.bd.NNExpandedFields.Node01ToCell = 2010;
  ASSERT_TRUE(WriteCell(ai, 1));
  ai.bd.BDLastEntry = 2010;
  OpenUserWindow(ai);
  ASSERT_NE(ai.senses.UserWin, 0);
}

TEST(UserWindowOnTheDesktop, IsBuiltFromItsCellsAndItsButtonActivatesItsCell) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Vesk";
  ai.shell.LearnSwitch[5] = 1;
  ai.shell.ImageWindowOn = 1;
  ai.shell.SmallDisplay = 0;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  PutCell(ai, 933, "", 0, 0, 760, 300);
  ai.bd.NNExpandedFields.Translation11 = "Vesk - User";
  ASSERT_TRUE(WriteCell(ai, 933));
  PutCell(ai, 948, "", 430, 30, 0, 0);
  PutCell(ai, 2005, "<uwbutton>", 250, 20, 120, 30, "Press me");
  PutCell(ai, 2006, "<uwtextout>", 250, 60, 150, 60);
  ai.bd.NNExpandedFields.Translation8 = "Hello from the text box";
  ASSERT_TRUE(WriteCell(ai, 2006));
  PutCell(ai, 2007, "<uwlist>", 250, 130, 150, 100, "Things");
  ai.bd.NNExpandedFields.Translation9 = "things.txt";
  ASSERT_TRUE(WriteCell(ai, 2007));
  ASSERT_TRUE(common::WriteLines(t.folder.Path("things.txt"), {"pear", "apple", "grape"}));
  PutCell(ai, 2008, "<uwface>", 110, 110, 0, 0);
  OpenWindowOfCellsUpTo2010(ai);
  const plat::WindowId w = ai.senses.UserWin;
  plat::Ui& ui = t.ui();
  for (int id : {2005, 2006}) EXPECT_TRUE(ui.ControlExists(w, id)) << id;
  EXPECT_EQ(t.PictureSize(w), std::make_pair(760, 300));
  EXPECT_EQ(ui.Items(w, 2007).size(), 3u);
  EXPECT_TRUE(ui.IsVisible(ai.senses.ImageWin));
  // The face stands on the surface under the controls.
  const plat::Image surface = ui.GetImage(w, kUserWinSurface);
  EXPECT_EQ(surface.At(110, 70), plat::MakeRgb(0, 255, 0));

  auto* button = qobject_cast<QPushButton*>(static_cast<plat::qt::QtUi&>(ui).ControlWidget(w, 2005));
  ASSERT_NE(button, nullptr);
  EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(ui.StatusText(w, 1, 0), "UWH_Button activating cell: 2005");
  EXPECT_EQ(button->text(), "Press me");
  // The picture a person looks at after the tests.
  EXPECT_TRUE(ui.SaveWindowPng(w, common::ProgramFolder() + "user-window.png"));
  ui.DestroyWindow(w);
}

// Text typed into a text box goes there, the box's Enter activates its cell
// with the whole text, and the window's key cells 943 and 944 hear nothing
// of it.
TEST(UserWindowOnTheDesktop, ATextBoxTakesTheTypedTextAndItsEnter) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  PutCell(ai, 933, "", 0, 0, 400, 200);
  ai.bd.NNExpandedFields.Translation11 = "Vesk - User";
  ASSERT_TRUE(WriteCell(ai, 933));
  for (std::int32_t key : {943, 944}) {
    PutCell(ai, key, "", 0, 0, 0, 0);
    ai.bd.NNExpandedFields.InputCode = "000000000";
    ASSERT_TRUE(WriteCell(ai, key));
  }
  PutCell(ai, 2009, "<uwtextin>", 20, 20, 200, 26);
  OpenWindowOfCellsUpTo2010(ai);
  const plat::WindowId w = ai.senses.UserWin;
  plat::Ui& ui = t.ui();
  QWidget* box = static_cast<plat::qt::QtUi&>(ui).ControlWidget(w, 2009);
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClicks(box, "hello world");
  QTest::keyClick(box, Qt::Key_Return);
  // The cell took the whole text as its output and emptied the box.
  EXPECT_EQ(ui.StatusText(w, 1, 0), "UWH_TextIn activating cell: 2009, output: hello world");
  EXPECT_EQ(ui.Text(w, 2009), "");
  for (std::int32_t key : {943, 944}) {
    ASSERT_TRUE(ReadCell(ai, key));
    EXPECT_EQ(ai.bd.NNExpandedFields.InputCode.Str(), "000000000") << key;
  }
  ui.DestroyWindow(w);
}

}  // namespace
