// Sentence-code cells learnt from a text file, and PutInBD.
#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class CodesFromText : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Words of type 0 ("#") make a line a bad one: every word has a type here.
    PutWord(2001, "the", 1);
    PutWord(2002, "cat", 2);
    PutWord(2003, "sleeps", 4);
    PutWord(2004, "exitai", 1);
  }

  void WriteText(const std::string& text) { common::WriteFileBytes(t.folder.Path("text/teach.txt"), text); }
  std::string Summary() {
    const std::vector<std::string> lines = Logged();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->rfind("KEY:  TX-SC added:", 0) == 0) return it->substr(18);
    return "";
  }
};

TEST_F(CodesFromText, ThreeLinesTwoNewCodesAndOneKnown) {
  common::WriteFileBytes(t.folder.Path("weights/defalt.nnt"), "000000001:000000001\r\n");
  const std::int32_t last = ai.bd.BDLastEntry;
  WriteText("The Cat sleeps\r\nthe cat\r\nthe cat sleeps\r\n");
  SCFromText(ai, "text\\teach.txt");
  EXPECT_EQ(Summary(), " 2, bad words: 0, already in BD: 1");

  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, last + 2);
  EXPECT_EQ(ai.bd.BDLastEntry, last + 2);
  const CellRecord& cell = Cell(last + 1);
  EXPECT_EQ(cell.Translation4, 32);
  EXPECT_EQ(cell.Translation6, "$%'");
  EXPECT_EQ(cell.Translation11, "$%'  is the sentence code for, the cat sleeps");
  EXPECT_EQ(cell.Translation12, "the cat sleeps");
  EXPECT_EQ(cell.WeightsMiscVar02, "<f:1>");
  const std::string trainingFile = std::to_string(last + 1) + ".nnt";
  EXPECT_EQ(cell.WeightsFile, trainingFile);
  // The cell's training file exists, a copy of the default one.
  std::string training;
  ASSERT_TRUE(common::ReadFileBytes(t.folder.Path("weights/" + trainingFile), training));
  EXPECT_EQ(training, "000000001:000000001\r\n");
  EXPECT_EQ(Cell(last + 2).Translation6, "$%");
}

// One use adds a bounded number of cells: the database, and the memory of
// the Ai, grow by so many at most, and the line says so. The next use goes
// on where it stopped, the cells it added being known then.
TEST_F(CodesFromText, OneUseAddsABoundedNumberOfCells) {
  ai.kw.NamedCellsMax = 3;
  const std::int32_t last = ai.bd.BDLastEntry;
  WriteText("the\r\nthe cat\r\nthe cat sleeps\r\ncat\r\ncat sleeps\r\n");
  SCFromText(ai, "text\\teach.txt");
  EXPECT_TRUE(WasLogged("KEY:        scfromtext stopped at its bound: 3 cells added"));
  EXPECT_EQ(Summary(), " 3, bad words: 0, already in BD: 0");
  EXPECT_EQ(ai.bd.BDLastEntry, last + 3);
  ClearTraces();
  SCFromText(ai, "text\\teach.txt");
  EXPECT_EQ(Summary(), " 2, bad words: 0, already in BD: 3");
  EXPECT_EQ(ai.bd.BDLastEntry, last + 5);
}

TEST_F(CodesFromText, BadWordsAndEmptyLines) {
  WriteText("the dog\r\n\r\nthe cat\r\n");
  SCFromText(ai, "text\\teach.txt");
  EXPECT_EQ(Summary(), " 1, bad words: 1, already in BD: 0");
}

TEST_F(CodesFromText, MissingFileSaysSoAndCountsNothing) {
  SCFromText(ai, "text\\missing.txt");
  EXPECT_TRUE(WasLogged("MSG:        SCFromText, can't read file"));
  EXPECT_EQ(Summary(), " 0, bad words: 0, already in BD: 0");
}

// The preset words act on typed input only: a teaching file holding "exitai"
// neither stops the program nor loses the line.
TEST_F(CodesFromText, PresetWordsInAFileDoNotAct) {
  WriteText("exitai\r\nrerelaunch\r\n");
  SCFromText(ai, "text\\teach.txt");
  EXPECT_EQ(ai.shell.Run, 1);
  EXPECT_EQ(ai.shell.RestartFlag, 0);
  EXPECT_EQ(Summary(), " 1, bad words: 1, already in BD: 0");
  // Typed, the word still stops the program.
  ai.engine.ToPrint = "exitai";
  DisectInput(ai);
  EXPECT_EQ(ai.shell.Run, 0);
}

TEST_F(CodesFromText, PutInBDAppendsACopyOfTheTemplateCell) {
  EditCell(1501, [](CellRecord& c) {
    c.Node03ToCell = 77;
    c.WeightsMiscVar01 = "template action";
  });
  PutInTFFieldsRecord& staged = ai.bd.PutInTFFields;
  staged.Entry = {0, 1, 2, 3, 4};
  for (int k = 1; k <= 8; ++k) staged.Text[k] = "t" + std::to_string(k);
  staged.Text[9] = "<tags>";
  PutInBD(ai);
  const std::int32_t n = kLastCell + 1;
  EXPECT_EQ(ai.bd.BrainEditorCell, n);
  const CellRecord& cell = Cell(n);
  EXPECT_EQ(cell.Node03ToCell, 77);
  EXPECT_EQ(cell.WeightsMiscVar01, "template action");
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(cell.NumberField(k), k) << k;
  for (int k = 5; k <= 12; ++k) EXPECT_EQ(cell.TextField(k), "t" + std::to_string(k - 4)) << k;
  EXPECT_EQ(cell.WeightsMiscVar04, "<tags>");
  // No default training file: the user is told, the cell is stored all the same.
  EXPECT_TRUE(WasLogged("MSG:        PutInBD, Problem copying default training file" +
                        t.folder.Path("weights/" + std::to_string(n) + ".nnt")));
}

}  // namespace
