// The Brain editor on the real toolkit, drawn without a display: its
// controls stand where its description puts them, the shown cell fills the
// boxes, and the picture of the window has the window's size.
#include <gtest/gtest.h>

#include <string>

#include "braindb/braindb.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "mind/mind.h"
#include "testing/programs.h"
#include "testing/x_windows.h"
#include "testing/qt_test_mind.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "platform/qt/qt_ui.h"

namespace {

TEST(BrainEditorOnTheDesktop, ShowsTheCellInItsBoxesAndIsPictured) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Vesk";
  ASSERT_TRUE(OpenBrainDatabase(ai));
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Node01ToCell = 2001;
  ASSERT_TRUE(WriteCell(ai, 1));
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Translation6 = "walking";
  ai.bd.NNExpandedFields.Translation4 = 4;
  ai.bd.NNExpandedFields.Node03ToCell = 2345;
  ASSERT_TRUE(WriteCell(ai, 2001));

  BrainEditorWindow(ai);
  const plat::WindowId w = ai.editor.NNEDialog;
  ASSERT_NE(w, 0);
  plat::Ui& ui = t.ui();
  ui.Show(w, plat::ShowMode::Normal);

  EXPECT_EQ(ui.Text(w, nne::kCellNumber), " 2001");
  EXPECT_EQ(ui.Text(w, nne::FieldBox(6)), "walking");
  EXPECT_EQ(ui.Text(w, nne::FieldBox(4)), " 4");
  EXPECT_EQ(ui.Text(w, nne::NodeCellBox(3)), " 2345");
  EXPECT_EQ(ui.Text(w, nne::kTrain), "TRAIN");
  for (int id : {nne::kUp, nne::kDown, nne::kAdd, nne::kFind, nne::kTags, nne::kTrainingText, nne::kStatus})
    EXPECT_TRUE(ui.ControlExists(w, id)) << id;
  const plat::WindowPlace up = ui.ControlPlace(w, nne::kUp);
  EXPECT_EQ(up.x, 445);
  EXPECT_EQ(up.y, 425);

  EXPECT_EQ(t.PictureSize(w), std::make_pair(600, 575));
  ui.DestroyWindow(w);
}

// On a screen of 800 x 600 with a window manager and panels along its top
// and bottom edges (testing/with_tray.sh --workarea): the editor, frame and
// all, stands in the work area between them, and each control and the
// status line are seen whole, none under another. It opens as the program
// opens it, over the main window (which brings a window onto the screen but
// cuts only one that can be resized), and, with no main window, in the
// middle of the work area.
TEST(BrainEditorOnTheDesktop, At800x600EveryControlAndTheStatusLineAreOnTheScreen) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X server";
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 600);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_LT(area.height(), 600) << "no panels";
  const testkit::XRect screen{area.x(), area.y(), area.width(), area.height()};
  for (const bool overMain : {true, false}) {
    SCOPED_TRACE(overMain ? "over the main window" : "with no main window");
    QtTestMind t;
    Mind& ai = t.ai;
    ai.shell.AiName = "Vesk";
    ASSERT_TRUE(OpenBrainDatabase(ai));
    plat::Ui& ui = t.ui();
    if (overMain) {
      plat::WindowDesc main;
      main.caption = "Vesk";
      main.x = 100;
      main.y = 40;
      main.width = 600;
      main.height = 480;
      ai.shell.AiWin = ui.CreateWindow(main, [](plat::WindowId, const plat::Event&) -> std::intptr_t { return 0; });
      ASSERT_TRUE(QTest::qWaitForWindowExposed(static_cast<plat::qt::QtUi&>(ui).Widget(ai.shell.AiWin)));
    }
    BrainEditorWindow(ai);
    const plat::WindowId w = ai.editor.NNEDialog;
    ui.Show(w, plat::ShowMode::Normal);
    QWidget* widget = static_cast<plat::qt::QtUi&>(ui).Widget(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    // Read back from the server once the window manager has framed it and
    // the place has settled.
    testkit::XRect client, frame;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return testkit::XWindowPlace(widget->winId(), client, frame) && frame.height > client.height &&
                 frame.Inside(screen) && ui.ClientArea(w).height == client.height;
        },
        20000))
        << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    const plat::WindowPlace bar = ui.ControlPlace(w, nne::kStatus);
    EXPECT_EQ(bar.y + bar.height, client.height);
    std::vector<std::pair<int, plat::WindowPlace>> shown;
    for (int id = 1; id < 400; ++id) {
      if (id == nne::kStatus || !ui.ControlExists(w, id)) continue;
      const plat::WindowPlace p = ui.ControlPlace(w, id);
      EXPECT_GE(p.y, 0) << id;
      EXPECT_LE(p.y + p.height, bar.y) << "under the status line: " << id;
      EXPECT_LT(p.x, client.width) << id;
      shown.push_back({id, p});
    }
    ASSERT_GT(shown.size(), 50u);
    // Rows closed up, never onto each other: the boxes of the first column.
    for (int id : {nne::kEmotion, nne::kKeyword})
      for (int other : {241, 243, 249}) {
        const plat::WindowPlace a = ui.ControlPlace(w, id), b = ui.ControlPlace(w, other);
        EXPECT_TRUE(a.y + a.height <= b.y || b.y + b.height <= a.y) << id << " and " << other;
      }
    ui.DestroyWindow(w);
    if (overMain) ui.DestroyWindow(ai.shell.AiWin);
  }
}

}  // namespace
