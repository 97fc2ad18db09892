// The database checks and the bulk repairs.
#include <algorithm>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "log/log.h"
#include "mind/mind.h"
#include "testing/main_window.h"

namespace {

// Runs the database checks and bulk repairs on a small generated database and looks at what they
// leave behind. A test builds the database, spoils chosen cells by reading, editing and writing
// them back, then calls the routine. The outcome is read from the debug lines, the status bar, the
// log, the message boxes or the cells themselves. The helpers that read a cell go through the same
// record buffer as the routines under test, so a test that cares what a routine left in the buffer
// must look before calling them.
class Checks : public TestBrain {
 protected:
  // Record 1 with its last cell also in field 1, as every start leaves it,
  // and cells 2 to last holding a word each.
  void Database(std::int32_t last) {
    FillWords(2, last);
    SetHeader(last);
    ReadCell(ai, 1);
    // Both places are needed: CheckBrainFields takes its last cell from this field, while the
    // repairs that look up the last cell themselves take it from node 1 of record 1.
    buf().Translation1 = last;
    WriteCell(ai, 1);
  }
  void Change(std::int32_t cell, const std::function<void(CellRecord&)>& edit) {
    ReadCell(ai, cell);
    edit(buf());
    WriteCell(ai, cell);
  }
  std::vector<std::string>& DebugLines() { return t.mem.debug.lines; }
  bool Traced(const std::string& line) {
    // Exactly one match counts. A line traced twice, say by two runs in one test, gives false just
    // like a missing one.
    return std::count(DebugLines().begin(), DebugLines().end(), "[Ai ] " + line) == 1;
  }
  std::string Status() { return t.mem.ui.Text(ai.shell.AiWin, aiwin::kStatusBar); }
  std::int32_t Link(std::int32_t cell, int node) {
    ReadCell(ai, cell);
    return buf().NodeToCell(node);
  }
};

TEST_F(Checks, SoundDatabaseHasNoBadFields) {
  Database(2100);
  // Both links are within the last cell, 2100, so they count as self-links but not as bad fields.
  Change(2050, [](CellRecord& c) { c.Node01ToCell = c.Node02ToCell = 2050; });
  CheckBrainFields(ai, "startup");
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error count: 0"));
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt04...count: 2")) << "two self-links in cell 2050";
  EXPECT_EQ(ai.bd.BDLastEntry, 2100);
}

TEST_F(Checks, ScanStopsAfterTheCellThatPassesTenBadFields) {
  Database(2100);
  // The lines about single cells go through Trace, unlike the totals, which go through TraceAlways
  // and are found in the test above without this setting.
  ai.log.DebugMode = 1;
  Change(1, [](CellRecord& c) { c.Node01ToNode = 5200; });
  // Adds 4 bad fields: three texts of 251 characters and a link one past the last cell. The 250
  // characters in Translation6 are just within the limit and add nothing.
  Change(2010, [](CellRecord& c) {
    c.Translation5 = c.Translation7 = c.InputCode = std::string(251, 'x');
    c.Node03ToCell = 2101;
    c.Translation6 = std::string(250, 'x');
  });
  // Adds 8: two node numbers above 9, five negative numbers and one long text. With the 4 of cell
  // 2010 that makes 12, which is over 10, so the scan stops here and never gets to cell 2030.
  Change(2020, [](CellRecord& c) {
    c.Node02ToNode = c.Node01ToNode = 10;
    c.OldCellNumber = c.Translation1 = c.Translation2 = c.Translation3 = c.Translation4 = -1;
    c.WeightsMiscVar04 = std::string(254, 't');
  });
  Change(2030, [](CellRecord& c) { c.Translation4 = -1; });
  CheckBrainFields(ai, "startup");
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error cell: 2010"));
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error cell: 2020"));
  EXPECT_FALSE(Traced("CheckBrainFields...CBFInt02...error cell: 2030"));
  EXPECT_FALSE(Traced("CheckBrainFields...CBFInt02...error cell: 1")) << "record 1's node 1 number is no node";
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error count: 12"));
  EXPECT_EQ(buf().Node02ToNode, 10) << "the record buffer holds the cell the scan stopped at";
}

// The record buffer after the scan holds the last cell read; a last cell
// past the end of the file reads nothing, and the cells past it are checked
// on the last record read, again.
TEST_F(Checks, ScanLeavesTheLastCellReadInTheRecordBuffer) {
  Database(2100);
  CheckBrainFields(ai, "startup");
  // Copied before Word is called, so the comparison holds even if Word fills the buffer itself.
  const std::string held = buf().Translation6.Str();
  EXPECT_EQ(held, Word(2100));

  Change(2100, [](CellRecord& c) { c.OldCellNumber = -1; });
  // Cells 2101 to 2103 are past the file, so each is checked on the buffer still holding cell 2100
  // and its one bad field. That gives 1 + 3 = 4 errors.
  Change(1, [](CellRecord& c) { c.Translation1 = 2103; });
  ai.log.DebugMode = 1;
  CheckBrainFields(ai, "startup");
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error cell: 2103"));
  EXPECT_TRUE(Traced("CheckBrainFields...CBFInt02...error count: 4"));
  const CellRecord after = buf();
  EXPECT_EQ(after.OldCellNumber, -1);
  EXPECT_EQ(after.Translation6.Str(), Word(2100));
}

TEST_F(Checks, KeywordModeMendsLinksWhenItsCellAsks) {
  Database(2100);
  Change(2040, [](CellRecord& c) { c.Node05ToCell = 803; });
  Change(2041, [](CellRecord& c) { c.Node05ToCell = 803, c.Node06ToCell = 1; });
  Change(2042, [](CellRecord& c) { c.Node05ToCell = 804; });
  // The cell whose field 1 decides whether links are mended. It isn't 1 on the first run, so the
  // count stays 0 and the links stay.
  ai.cells.ProcessCellNumber = 2090;
  CheckBrainFields(ai, "keywords");
  EXPECT_EQ(ai.log.LogText[3], "Stop - Count: 0");
  EXPECT_EQ(Link(2040, 5), 803);

  Change(2090, [](CellRecord& c) { c.Translation1 = 1; });
  CheckBrainFields(ai, "keywords");
  // The count starts at 1 and goes up once for each cell changed: 2040 and 2041 make it 3,
  // although 2041 lost two links.
  EXPECT_EQ(ai.log.LogText[3], "Stop - Count: 3");
  EXPECT_EQ(Link(2040, 5), 0);
  EXPECT_EQ(Link(2041, 6), 0);
  EXPECT_EQ(Link(2042, 5), 804);
}

TEST_F(Checks, BrainCellErrorsCountsWordCellsWithoutAWord) {
  Database(2100);
  Change(2010, [](CellRecord& c) { c.Translation6 = ""; });
  Change(2020, [](CellRecord& c) { c.Translation6 = ""; });
  // Node 1 holds the count of the previous run, here 5, and node 9 an old entry that the new list
  // must overwrite.
  Change(1179, [](CellRecord& c) { c.Node01ToCell = 5, c.Node09ToCell = 99, c.Translation6 = "kept"; });
  OpenTestAiWin(t, 300);
  BrainCellErrors(ai);
  EXPECT_EQ(Status(), "BrainCellErrors...COUNT MISMATCH...activating cell: 1179");
  ReadCell(ai, 1179);
  EXPECT_EQ(buf().Node01ToCell, 2);
  EXPECT_EQ(buf().Node02ToCell, 5);
  // The empty cells found are listed from node 3 on, in cell order; with only two of them, nodes 5
  // to 9 become zero.
  EXPECT_EQ(buf().Node03ToCell, 2010);
  EXPECT_EQ(buf().Node04ToCell, 2020);
  for (int k = 5; k <= 9; ++k) EXPECT_EQ(buf().NodeToCell(k), 0);
  EXPECT_EQ(buf().Translation6.Str(), "kept");

  StatusText(ai, "before");
  // This run moves the 2 from node 1 to node 2, counts 2 again and returns before it activates the
  // cell.
  BrainCellErrors(ai);
  EXPECT_EQ(Status(), "before") << "the same count activates nothing";
}

TEST_F(Checks, SetNodeToCellsAsksThenClearsTheNode) {
  Database(2010);
  for (std::int32_t n : {2003, 2004, 2005}) Change(n, [n](CellRecord& c) { c.Node07ToCell = n == 2004 ? 42 : 99; });

  // Only one answer is lined up. The later questions in this test find none waiting and are taken
  // as Yes.
  t.mem.ui.messageBoxAnswers = {plat::Answer::No};
  SetNodeToCells(ai, -1, 7, 2000, 2010);
  EXPECT_EQ(Link(2003, 7), 99);
  const auto& box = t.mem.ui.messageBoxes.back();
  EXPECT_EQ(box.text, "Are you sure you want to reset\r\nin cell field node: 7, to zero?");
  EXPECT_EQ(box.title, "SetNodeToCells");

  SetNodeToCells(ai, 99, 7, 2000, 2010);
  EXPECT_EQ(t.mem.ui.messageBoxes.back().text, "Are you sure you want to remove all refrances\r\nto cell: 99, in Cell field: 7");
  EXPECT_EQ(Link(2003, 7), 0);
  EXPECT_EQ(Link(2004, 7), 42);

  // With -1 as the cell, the node is cleared whatever it links to, so the 42 spared above goes as
  // well.
  SetNodeToCells(ai, -1, 7, 2000, 2010);
  EXPECT_EQ(Link(2004, 7), 0);
}

TEST_F(Checks, CleanNodeTakesTheNodeFromTheInputBox) {
  Database(2010);
  // 1999 is the last cell below the range the repair covers, which starts at 2000.
  for (std::int32_t n : {1999, 2005}) Change(n, [](CellRecord& c) { c.Node03ToCell = 7, c.Node04ToCell = 8; });
  OpenTestAiWin(t, 300);
  // 3.5 is between 0 and 10 and so passes the range test and gets the resetting message, but only
  // a single digit picks a node, so no link is cleared.
  const std::pair<const char*, const char*> unchanged[] = {
      {"0", "Out of range aborting process"},
      {"10", "Out of range aborting process"},
      {"3.5", "Resetting node 3.5 to zero"},
  };
  for (const auto& [text, status] : unchanged) {
    t.mem.ui.SetText(ai.shell.AiWin, 2, text);
    CleanNode(ai);
    EXPECT_EQ(t.mem.ui.Text(ai.shell.AiWin, 2), "");
    EXPECT_EQ(Status(), status);
    EXPECT_EQ(Link(2005, 3), 7) << text;
  }
  t.mem.ui.SetText(ai.shell.AiWin, 2, "3");
  CleanNode(ai);
  EXPECT_EQ(Link(2005, 3), 0);
  EXPECT_EQ(Link(2005, 4), 8);
  EXPECT_EQ(Link(1999, 3), 7) << "only word cells";
}

TEST_F(Checks, RepairsOfTypesModesAndSixPLinks) {
  Database(2010);
  // Has values that each repair would change, but sits just below 2000, so all of them must
  // survive to the end.
  Change(1999, [](CellRecord& c) { c.Translation4 = -1, c.Node05ToCell = 5, c.Translation1 = 3000; });
  Change(2002, [](CellRecord& c) { c.Translation4 = -1, c.Node05ToCell = 5, c.Node06ToCell = 6, c.Translation1 = 2000; });
  // One step off the limits on both counts: type -2 stays because only -1 is reset, and mode 2001
  // is cleared because it is above 2000, where the 2000 in cell 2002 stays.
  Change(2003, [](CellRecord& c) { c.Translation4 = -2, c.Translation1 = 2001; });

  OpenTestAiWin(t, 300);
  t.mem.ui.messageBoxAnswers = {plat::Answer::No, plat::Answer::No};
  CleanType(ai);
  EXPECT_EQ(Status(), "Number of Types reset: 0");
  SixPClean(ai);
  ReadCell(ai, 2002);
  EXPECT_EQ(buf().Translation4, -1);
  EXPECT_EQ(buf().Node05ToCell, 5);

  CleanType(ai);
  EXPECT_EQ(Status(), "Number of Types reset: 1");
  SixPClean(ai);
  // ModeClean takes its end from here and not from record 1, and the repairs run before it don't
  // set it.
  ai.bd.BDLastEntry = 2010;
  ModeClean(ai);
  ReadCell(ai, 2002);
  EXPECT_EQ(buf().Translation4, 0);
  EXPECT_EQ(buf().Node05ToCell, 0);
  EXPECT_EQ(buf().Node06ToCell, 0);
  EXPECT_EQ(buf().Translation1, 2000);
  EXPECT_EQ(buf().Translation6.Str(), "w2002");
  ReadCell(ai, 2003);
  EXPECT_EQ(buf().Translation4, -2);
  EXPECT_EQ(buf().Translation1, 0);
  ReadCell(ai, 1999);
  EXPECT_EQ(buf().Translation4, -1);
  EXPECT_EQ(buf().Node05ToCell, 5);
  EXPECT_EQ(buf().Translation1, 3000);
}

}  // namespace
