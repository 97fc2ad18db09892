/*
 * Checks how CountersToCells mirrors the process counters into cells and the Brain editor, and
 * that CountersReport empties the tooltip text. Each pass moves a cell's input code to its
 * previous code and stores the new one, so the tests run several passes in a row and the expected
 * codes depend on how many came before.
 */
#include "braindb/braindb.h"
#include "gmock/gmock.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "testing/test_brain.h"
#include "testing/test_mind.h"

namespace {

class CountersTest : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    EditCell(1001, [](CellRecord& c) { c.Translation6 = "counter one"; });
    // Writing a cell beyond 1175 puts the counter cells inside the file, unlike in
    // CellsPastTheEndStartEmpty.
    EditCell(2000, [](CellRecord&) {});
  }
};

}  // namespace

TEST_F(CountersTest, CountersAreHeldTo0To511AndStoredAsNineBitCodes) {
  auto& counters = ai.shell.ProcessCounters;
  counters[1] = 600;
  counters[2] = -3;
  counters[3] = 5;
  counters[175] = 511;
  counters[176] = 700;
  CountersToCells(ai);

  EXPECT_EQ(counters[1], 511);
  EXPECT_EQ(counters[2], 0);
  EXPECT_EQ(counters[176], 700) << "only 1 to 175 are mirrored";
  EXPECT_EQ(ai.bd.NNExpandedFields.InputCode, "111111111") << "cell 1175 stays in the buffer";
  EXPECT_EQ(Cell(1001).InputCode, "111111111");
  EXPECT_EQ(Cell(1001).Translation6, "counter one") << "the rest of the cell is kept";
  EXPECT_EQ(Cell(1002).InputCode, "000000000");
  EXPECT_EQ(Cell(1003).InputCode, "000000101");
  EXPECT_EQ(Cell(1003).PreviousInputCode, "");
  EXPECT_EQ(Cell(1100).InputCode, "000000000");
  EXPECT_EQ(Cell(1176).InputCode, "");

  // The first pass with 6 gives input 000000110 and previous 000000101; the second makes both
  // 000000110. The third finds them alike and leaves the cell, so the 7 still pushes 000000110
  // into the previous code.
  counters[3] = 6;
  CountersToCells(ai);
  CountersToCells(ai);
  EXPECT_EQ(Cell(1003).InputCode, "000000110");
  EXPECT_EQ(Cell(1003).PreviousInputCode, "000000110") << "unchanged: both codes alike";
  CountersToCells(ai);
  counters[3] = 7;
  CountersToCells(ai);
  EXPECT_EQ(Cell(1003).InputCode, "000000111");
  EXPECT_EQ(Cell(1003).PreviousInputCode, "000000110");
}

TEST_F(CountersTest, TheBrainEditorShowsItsCounterCell) {
  plat::WindowDesc editor;
  editor.controls = {{plat::ControlKind::Edit, 201, "", 0, 0, 80, 20},
                     {plat::ControlKind::Edit, 230, "", 0, 30, 80, 20}};
  ai.editor.NNEDialog = t.mem.ui.CreateWindow(editor, [](plat::WindowId, const plat::Event&) { return 0; });
  // Cell 1003 mirrors counter 3. The first pass stores its 0, which the second, with the counter
  // at 1, moves into box 230.
  ai.bd.BrainEditorCell = 1003;
  CountersToCells(ai);
  ai.shell.ProcessCounters[3] = 1;
  CountersToCells(ai);
  EXPECT_EQ(t.mem.ui.Text(ai.editor.NNEDialog, 201), "000000001");
  EXPECT_EQ(t.mem.ui.Text(ai.editor.NNEDialog, 230), "000000000");
  // The second of these passes takes the shortcut for an unchanged cell, which must fill the boxes
  // too.
  CountersToCells(ai);
  CountersToCells(ai);
  EXPECT_EQ(t.mem.ui.Text(ai.editor.NNEDialog, 201), "000000001") << "a counter standing still";
  EXPECT_EQ(t.mem.ui.Text(ai.editor.NNEDialog, 230), "000000001");
}

// Counter cells that lie past the end of a new database file start empty,
// not as copies of whatever the record buffer held.
TEST(CountersToCells, CellsPastTheEndStartEmpty) {
  TestMind t;
  ASSERT_TRUE(OpenBrainDatabase(t.ai));
  t.ai.shell.ProcessCounters[50] = 3;
  t.ai.bd.NNExpandedFields = CellRecord{};
  // A mark in the record buffer: it would turn up in cell 1050 if the pass wrote its code over the
  // old buffer.
  t.ai.bd.NNExpandedFields.Translation6 = "not a counter";
  CountersToCells(t.ai);
  ASSERT_TRUE(ReadCell(t.ai, 1050));
  EXPECT_EQ(t.ai.bd.NNExpandedFields.InputCode, "000000011");
  EXPECT_EQ(t.ai.bd.NNExpandedFields.Translation6, "");
}

TEST(CountersReport, EmptiesTheTooltipText) {
  TestMind t;
  t.ai.shell.TooltipText = "Stats";
  CountersReport(t.ai);
  EXPECT_EQ(t.ai.shell.TooltipText, "");
}
