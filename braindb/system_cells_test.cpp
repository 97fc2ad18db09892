// The system cells: start-up on a new database, the defaults, the reset and
// the start-path marker.
#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "common/common.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace {

// Runs the start-up steps and CheckFix on a database in the test folder, then reads cells back to
// see what was stored. The code and the checks share one record buffer, reached through buf(), so
// a check on it speaks of whichever cell was read last.
class SystemCells : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    plat::DateTime now;
    now.year = 2024, now.month = 3, now.day = 21, now.hour = 10;
    // The clock is fixed because cell 802 holds a log path made from the date: 21 March 2024 gives
    // logs/21-03-2024.txt.
    t.mem.clock.SetNow(now);
    ai.shell.AiName = "Vesk";
    ai.shell.ComputerName = "box";
  }
  // The start-up steps of the database, in their order.
  void StartUp() {
    CloseBrainDatabase(ai);
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(StartBrainDatabase(ai));
    CheckBrainFields(ai, "startup");
    CheckFix(ai, "startup");
  }
  // Leaves the whole cell in the buffer, so buf() checks that follow a Field call look at the same
  // cell.
  std::string Field(std::int32_t cell, int k) {
    ReadCell(ai, cell);
    return buf().TextField(k);
  }
  // Reads the cell before changing it, so that its other fields are written back as they were.
  void SetField(std::int32_t cell, int k, const std::string& text) {
    ReadCell(ai, cell);
    buf().TextField(k) = text;
    WriteCell(ai, cell);
  }
};

TEST_F(SystemCells, NewDatabaseGetsItsFirstWordCellsAndDefaults) {
  StartUp();
  // CheckFix finds the last cell at 2000 and then builds words up to "the" in 2007, so the file
  // grows by seven records.
  EXPECT_EQ(FileSize("data/BrainDatabase.dat"), 2007 * cellfmt::kRecordSize);
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2007);
  // SetUpSystemCells puts BDLastEntry here, while CheckFix later raises only Node01ToCell.
  EXPECT_EQ(buf().Translation1, 2000) << "the copy made before the word cells";
  EXPECT_EQ(buf().Translation6.Str(), "brain_length");
  EXPECT_EQ(buf().Translation12.Str(), "WARNING NODE 1 CELL NUMBER CONTROLS SIZE OF BRAIN");

  EXPECT_EQ(Field(2001, 6), "is");
  EXPECT_EQ(buf().Translation4, 47);
  EXPECT_EQ(Field(2002, 6), "what");
  EXPECT_EQ(buf().Translation4, 34);
  EXPECT_EQ(Field(2003, 5), "fileindex");
  EXPECT_EQ(buf().Translation10.Str(), t.Path("data/indexfiles.txt"));
  EXPECT_EQ(ai.kw.KeywordCell, 2003);
  EXPECT_EQ(Field(2004, 6), "updatebrain");
  EXPECT_EQ(buf().Translation9.Str(), t.Path("data/BrainData.txt"));
  // The articles, of the type the word question passes over.
  for (const auto& [cell, word] : {std::pair{2005, "a"}, {2006, "an"}, {2007, "the"}}) {
    EXPECT_EQ(Field(cell, 6), word);
    EXPECT_EQ(buf().Translation4, 21) << word;
  }

  EXPECT_EQ(Field(802, 9), t.Path("logs/21-03-2024.txt"));
  EXPECT_EQ(Field(803, 7), "Vesk box");
  EXPECT_EQ(buf().Translation12.Str(), "my name is Vesk on computer box");
  // SetNameCell does not set field 1, and SetLogCell had just left 2000 there in the same buffer.
  EXPECT_EQ(buf().Translation1, 0) << "a cell past the end starts empty, not as a copy of cell 802";
  EXPECT_EQ(Field(806, 9), t.folder.path);
  EXPECT_EQ(Field(816, 11), "Courier New  MS Sans Serif  Palace Script MT");
  EXPECT_EQ(ai.engine.MiscVar, t.Path("logs/"));
  EXPECT_EQ(ai.shell.TrayMenuText1, "");

  EXPECT_EQ(Field(809, 9), "o-o");
  EXPECT_EQ(Field(822, 11), "rq:4321423241000322420003332220");
  // Fields 3, 8 and 11 of cell 861 form one group, filled together because field 8 was empty.
  EXPECT_EQ(Field(861, 11), "you a");
  EXPECT_EQ(buf().Translation3, 3);
  EXPECT_EQ(Field(931, 7), "1.");
  EXPECT_TRUE(buf().Translation8.View().ends_with("/developer/SQL/search.pl?w="));
  EXPECT_EQ(Field(932, 7), "answers about");
  EXPECT_EQ(buf().Translation1, 7);
  EXPECT_EQ(Field(1999, 6), "");
  // The walk that names training files starts at 1999, one below the first fixed cell, so this
  // otherwise empty cell gets a name too.
  EXPECT_EQ(buf().WeightsFile.Str(), "1999.nnt");

  EXPECT_EQ(FileSize("data/BrainDatabase.bak"), -1) << "the copy is made once the window is up";
  EXPECT_EQ(ai.bd.BrainEditorCell, 2000);
}

TEST_F(SystemCells, DefaultsGoOnlyIntoEmptyFieldsAndGroupsFillWhole) {
  // With a last cell other than 2000 and no reset asked for, CheckFix builds no word or command
  // cells and only fills defaults.
  SetHeader(2004);
  // Each text of cell 815 is a group of its own, so keeping field 7 does not stop field 8 from
  // being filled.
  SetField(815, 7, "my own");
  // Cell 841 has one group, tested by field 11. That field is empty here, so all three fills are
  // made, over this text as well.
  SetField(841, 8, "my subject");
  // Cell 816 is not in the defaults table: SetFontCell tests its fields 7, 8, 11 and 12 one by
  // one.
  SetField(816, 8, "rgb:1,2,3");
  SetField(905, 7, "First item");
  SetUpSystemCells(ai);
  CheckFix(ai, "startup");
  EXPECT_EQ(Field(815, 7), "my own");
  EXPECT_EQ(Field(815, 8), "I dont understand ");
  EXPECT_EQ(Field(841, 8), "subject one translates as to do with the sea aquatic") << "its group tests field 11";
  EXPECT_EQ(buf().Translation4, 67);
  EXPECT_EQ(Field(816, 7), "rgb:0,255,0");
  EXPECT_EQ(Field(816, 8), "rgb:1,2,3");
  EXPECT_EQ(ai.shell.TrayMenuText1, "First item");
}

TEST_F(SystemCells, ResetAskedByCell814HappensOnceAndRestoresTheDefaults) {
  SetHeader(2010);
  FillWords(2001, 2010);
  SetField(815, 7, "my own");
  SetField(819, 8, "search set-up");
  // CheckFix empties this field before it clears the cells, which is why the second call below
  // finds no request and resets nothing. The value "resetalways" would stay.
  SetField(814, 7, "reset");
  EXPECT_EQ(CheckFix(ai, "startup"), 2010);
  EXPECT_EQ(Field(814, 7), "");
  EXPECT_EQ(Field(815, 7), "I'm confused by ");
  // Cell 819 is among the cells emptied but has no entry in the defaults table, so nothing refills
  // it.
  EXPECT_EQ(Field(819, 8), "");
  EXPECT_EQ(Field(2001, 6), "") << "the word cells are rebuilt only on a database ending at 2000";
  EXPECT_EQ(Field(2002, 6), "");
  // The reset empties 2003 and 2004 first. With the words of FillWords still in them,
  // FixedWordCellFree would refuse both cells.
  EXPECT_EQ(Field(2003, 6), "fileindex");
  EXPECT_EQ(Field(2004, 6), "updatebrain");
  EXPECT_EQ(Field(2010, 10), "");
  // The walk reaches the last cell, here 2010, and rewrites it even when it already names its own
  // file.
  EXPECT_EQ(buf().WeightsFile.Str(), "2010.nnt");

  SetField(815, 7, "mine again");
  CheckFix(ai, "startup");
  EXPECT_EQ(Field(815, 7), "mine again") << "the reset was done once";
}

TEST_F(SystemCells, CheckfixKeywordRenewsOnlyTheFirstTrainingFilesAndKeepsTheLastCell) {
  SetHeader(9000);
  SetField(5000, 6, "w5000");
  ReadCell(ai, 5000);
  buf().WeightsFile = "old.nnt";
  WriteCell(ai, 5000);
  // Mode "keyword" makes the result 2000 whatever the header says, so the walk covers only cells
  // 1999 and 2000 and does not reach 5000, yet the word cells are built as for a new database.
  EXPECT_EQ(CheckFix(ai, "keyword"), 2000);
  ReadCell(ai, 1999);
  EXPECT_EQ(buf().WeightsFile.Str(), "1999.nnt");
  ReadCell(ai, 5000);
  EXPECT_EQ(buf().WeightsFile.Str(), "old.nnt");
  EXPECT_EQ(Field(2001, 6), "is");
  ReadCell(ai, 1);
  // In this mode CheckFix skips the step that raises the last cell to 2007.
  EXPECT_EQ(buf().Node01ToCell, 9000);
}

TEST_F(SystemCells, StartPathMarkerGoesBothWays) {
  SetHeader(2005);
  // Field 9 starts with the marker and is rewritten; field 10 holds it further on and must stay,
  // since ReplaceFieldStarts looks only at the start of fields 8 to 11.
  SetField(2005, 9, "<getstartpath>data/x.txt");
  SetField(2005, 10, "elsewhere <getstartpath>");
  ChangeGetStartPath(ai);
  EXPECT_EQ(Field(2005, 9), t.folder.path + "data/x.txt");
  EXPECT_EQ(Field(2005, 10), "elsewhere <getstartpath>") << "only a marker at the beginning counts";
  ChangeToGetStartPath(ai);
  EXPECT_EQ(Field(2005, 9), "<getstartpath>data/x.txt");
  // The walk counts with TFSearchCell itself, so it ends one past the last cell, 2005.
  EXPECT_EQ(ai.bd.TFSearchCell, 2006);
}

// ClearCellFields works on the buffer alone, so no cell is read or written here. It empties fields
// 1 to 12, the training file and the four spare texts.
TEST_F(SystemCells, ClearCellFieldsKeepsLinksCodesAndWeights) {
  buf() = CellRecord{};
  buf().Node04ToCell = 77;
  buf().OutputCode = "111111111";
  buf().Weights[5] = 0.25f;
  buf().Translation3 = 9;
  buf().Translation11 = "x";
  buf().WeightsMiscVar04 = "<tags>";
  ClearCellFields(ai);
  EXPECT_EQ(buf().Node04ToCell, 77);
  EXPECT_EQ(buf().OutputCode.Str(), "111111111");
  EXPECT_EQ(buf().Weights[5], 0.25f);
  EXPECT_EQ(buf().Translation3, 0);
  EXPECT_TRUE(buf().Translation11.Empty());
  EXPECT_TRUE(buf().WeightsMiscVar04.Empty());
}

}  // namespace
