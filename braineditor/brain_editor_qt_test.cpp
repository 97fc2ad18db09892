// The Brain editor on the real toolkit, drawn without a display: its
// controls stand where its description puts them, the shown cell fills the
// boxes, and the picture of the window has the window's size.
#include <gtest/gtest.h>

#include <string>

#include "braindb/braindb.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "mind/mind.h"
#include "testing/qt_test_mind.h"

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

}  // namespace
