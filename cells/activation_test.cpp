// Cell activation: refusals, the pass over a cell, the links and the chain.
#include <string>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using ActivationTest = CellsTest;

// Weights that make every output node copy its input node: hidden node n
// and output node n each take w[n] = 1.
void IdentityWeights(CellRecord& c) {
  for (int n = 1; n <= 9; ++n) {
    c.Weights[NNWeightEntry(2, n, n)] = 1.0f;
    c.Weights[NNWeightEntry(3, n, n)] = 1.0f;
  }
}

TEST_F(ActivationTest, Cell1IsRefusedAndChangesNothingButTheCellNumber) {
  OpenEditor();
  Put(1, [](CellRecord& c) {
    c.Node01ToCell = kLast;
    c.InputCode = "110000000";
  });
  ai.cells.NNOut = "keep";
  EXPECT_EQ(NNActivateCell(ai, 1, "Timer1"), 0);
  EXPECT_EQ(ai.cells.ProcessCellNumber, 1);
  EXPECT_EQ(ai.cells.NNOut, "keep");
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
  EXPECT_EQ(Get(1).OutputCode, "");
  EXPECT_EQ(Editor(233), "Cell 1 is used by the program and cant be activated...");
}

TEST_F(ActivationTest, TagOnceRefusesTheCell) {
  OpenEditor();
  Put(2005, [](CellRecord& c) { c.InputCode = "110000000"; });
  ai.cells.TagOnce = " 17  2005 ";
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(Get(2005).PreviousInputCode, "");
  EXPECT_EQ(ai.cells.ProcessCellNumber, 2005);
  EXPECT_EQ(Editor(233), "TagOnce triggered cell activation aborted...");
  // " 200 " is not the key of cell 2005, nor the other way round.
  ai.cells.TagOnce = " 200 ";
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(Get(2005).PreviousInputCode, "110000000");
}

TEST_F(ActivationTest, Cell942RunsTheInCellFilterEvenWhenTagOnceRefusesIt) {
  Put(1, [](CellRecord& c) { c.Node01ToCell = 2003; });
  Put(942, [](CellRecord& c) {
    c.Node01ToCell = 2001;
    c.Node03ToCell = 2002;
  });
  for (std::int32_t n = 2000; n <= 2003; ++n) Put(n, [](CellRecord& c) {
      c.Node01ToCell = 2001;
      c.Node03ToCell = 2002;
    });
  ai.cells.TagOnce = " 942 ";
  t.mem.ui.messageBoxAnswers = {plat::Answer::No, plat::Answer::Yes};
  NNActivateCell(ai, 942, "Timer1");
  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 2u);
  EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "Are you sure you want to remove all refrances\r\nto cell: 2001, in Cell field: 1");
  EXPECT_EQ(t.mem.ui.messageBoxes[1].text, "Are you sure you want to remove all refrances\r\nto cell: 2002, in Cell field: 3");
  for (std::int32_t n = 2000; n <= 2003; ++n) {
    EXPECT_EQ(Get(n).Node01ToCell, 2001) << n;
    EXPECT_EQ(Get(n).Node03ToCell, 0) << n;
  }
  // Refused after the filter: cell 942 itself did not run.
  EXPECT_EQ(Get(942).Node03ToCell, 2002);
  EXPECT_EQ(Get(942).OutputCode, "");
}

TEST_F(ActivationTest, AnEmptyInputCodeReadsAsZerosWhateverTheWeights) {
  Put(2005, [](CellRecord& c) {
    c.WeightsFile = "2005.nnt";
    for (int i = 1; i <= 162; ++i) c.Weights[i] = (i % 3 == 0) ? -0.5f : 0.75f;
  });
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(ai.cells.NNIn, "000000000");
  EXPECT_EQ(ai.cells.NNOut, "000000000");
  const CellRecord c = Get(2005);
  EXPECT_EQ(c.OutputCode, "000000000");
  EXPECT_EQ(c.InputCode, "");
}

TEST_F(ActivationTest, TheNetworkOfTheCellMakesItsOutputCode) {
  Put(2005, [](CellRecord& c) {
    c.WeightsFile = "2005.nnt";
    c.InputCode = "101000001";
    c.OutputCode = "111111111";
    IdentityWeights(c);
  });
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(ai.cells.NNIn, "101000001");
  EXPECT_EQ(ai.cells.NNOut, "101000001");
  const CellRecord c = Get(2005);
  EXPECT_EQ(c.OutputCode, "101000001");
  EXPECT_EQ(c.PreviousInputCode, "101000001");
  EXPECT_EQ(c.PreviousOutputCode, "111111111");
  // The pass counts the node values.
  EXPECT_EQ(ai.shell.ProcessCounters[151], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[168], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[152], 0);
}

TEST_F(ActivationTest, ACellWithoutATrainingFileRunsTheWeightsTheNetHolds) {
  Put(2005, [](CellRecord& c) {
    c.WeightsFile = "2005.nnt";
    IdentityWeights(c);
  });
  Put(2006, [](CellRecord& c) {
    c.InputCode = "011000000";
    // Weights of its own that it does not use: it has no training file.
    for (int i = 1; i <= 162; ++i) c.Weights[i] = -1.0f;
  });
  NNActivateCell(ai, 2005, "Timer1");
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(ai.cells.NNOut, "011000000");
}

TEST_F(ActivationTest, CellInToCellOutCopiesTheInputAndOutToInKeepsIt) {
  PutCopyCell(2005, "110000000");
  Put(2006, [](CellRecord& c) {
    c.InputCode = "110000000";
    c.WeightsMiscVar01 = "cell IN to cell OUT, cell OUT to cell IN";
  });
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(ai.cells.NNOut, "110000000");
  EXPECT_EQ(Get(2005).OutputCode, "110000000");
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(Get(2006).OutputCode, "110000000");
  EXPECT_EQ(Get(2006).InputCode, "110000000");
}

TEST_F(ActivationTest, AHandedCodeIsStoredOnceAndConsumed) {
  OpenEditor();
  ai.bd.BrainEditorCell = 2005;
  PutCopyCell(2005, "000000111");
  ai.cells.NNUseThisCode = "100000001";
  ReadCell(ai, 2005);
  buf().WeightsMiscVar04 = "<activate cell:2006>";
  WriteCell(ai, 2005);
  NNActivateCell(ai, 2005, "MidiInProc");
  const CellRecord c = Get(2005);
  EXPECT_EQ(c.InputCode, "100000001");
  EXPECT_EQ(c.PreviousInputCode, "000000111");
  EXPECT_EQ(c.OutputCode, "100000001");
  EXPECT_EQ(Editor(201), "100000001");
  EXPECT_EQ(ai.cells.NNUseThisCode, "");
  // The second pass of the chain does not see it.
  EXPECT_EQ(Get(2006).InputCode, "");
  EXPECT_EQ(ai.cells.ProcessCellNumber, 2006);
}

// Link k passes NNOut position 10 - k to position 10 - v of the linked cell.
TEST_F(ActivationTest, LinksPlaceTheDigitsAndCellNumbersAt1ReadFromTheLeft) {
  Put(2005, [](CellRecord& c) {
    c.InputCode = "100000001";
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.Node01ToCell = 2006;  // NNOut position 9 ("1")
    c.Node01ToNode = 9;     // to position 1
    c.Node02ToCell = 2007;  // NNOut position 8 ("0")
    c.Node02ToNode = 5;     // to position 5
    c.Node09ToCell = 2008;  // NNOut position 1 ("1")
    c.Node09ToNode = 1;     // to position 9
    c.Node03ToCell = 2009;
    c.Node03ToNode = 10;  // no such node: no link
    c.Node04ToCell = 2010;
    c.Node04ToNode = 3;  // a linked code too short to take position 7
    c.Node05ToCell = 3999;
    c.Node05ToNode = 1;  // a counted cell past the end of the file
    c.Node06ToCell = 4001;
    c.Node06ToNode = 1;  // no such cell
    c.Node07ToCell = 2011;  // NNOut position 3 ("0") to position 8
    c.Node07ToNode = 2;
    c.Node08ToCell = 2011;  // NNOut position 2 ("0") to position 7
    c.Node08ToNode = 3;
  });
  Put(2011, [](CellRecord& c) { c.InputCode = "111111111"; });
  Put(2007, [](CellRecord& c) { c.InputCode = "111111111"; });
  Put(2010, [](CellRecord& c) { c.InputCode = "101"; });
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(Get(2006).InputCode, "100000000");
  EXPECT_EQ(Get(2007).InputCode, "111101111");
  EXPECT_EQ(Get(2008).InputCode, "000000001");
  EXPECT_EQ(Get(2009).InputCode, "");
  EXPECT_EQ(Get(2010).InputCode, "101");
  EXPECT_EQ(Get(3999).InputCode, "000000000");
  EXPECT_EQ(Get(2011).InputCode, "111111001");
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), 3999);
  // NNOut "100000001": character 1 goes with link 1, character 9 with link 9.
  EXPECT_EQ(ai.cells.CellNumbersAt1[1], 2006);
  EXPECT_EQ(ai.cells.CellNumbersAt1[9], 2008);
  EXPECT_EQ(ai.cells.CellNumbersAt1[2], 0);
}

// Rows 1 and 2 give cell 121's reference code, row 3 does not: rows 4 to 9
// are not run.
TEST_F(ActivationTest, AVisionScanStopsAtTheFirstRowThatMissesTheReference) {
  Put(121, [](CellRecord& c) { c.Translation11 = "100000000"; });
  Put(2005, [](CellRecord& c) {
    c.WeightsFile = "2005.nnt";
    c.InputCode = "000000001";
    IdentityWeights(c);
  });
  auto& rows = ai.cells.VisionScanRow;
  rows = {"", "100000000", "100000000", "010000000", "100000000", "100000000",
          "100000000", "100000000", "100000000", "100000000"};
  ai.cells.VisionScanRows = 9;
  NNActivateCell(ai, 2005, "NNEVisionScan");
  EXPECT_EQ(ai.cells.VSCCount, 2);
  EXPECT_EQ(ai.cells.NNOut, "010000000");
  EXPECT_EQ(ai.cells.VisionScanRows, 1);
  // The row codes went through the buffer only.
  EXPECT_EQ(Get(2005).InputCode, "000000001");
  EXPECT_EQ(Get(2005).OutputCode, "010000000");
}

TEST_F(ActivationTest, AChainEndsAtACellPastTheLastCell) {
  Put(2005, [](CellRecord& c) {
    c.InputCode = "110000000";
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.WeightsMiscVar04 = "<activate-cell:5000>";
  });
  ai.shell.LogActivity = 1;
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
  EXPECT_EQ(ai.cells.ProcessCellNumber, 5000);
  EXPECT_EQ(Get(2005).OutputCode, "110000000");
  std::string log;
  ASSERT_TRUE(common::ReadFileBytes(DailyLogPath(ai), log));
  EXPECT_TRUE(common::Contains(log, "Error..cell number higher than BD last entry...cell: 5000 call from: Timer1"));
  EXPECT_EQ(ai.engine.MiscVar, "");
  EXPECT_EQ(ai.log.LogEventText, "");
}

TEST_F(ActivationTest, ACellThatNamesItselfIsStoppedAfterTenThousandPasses) {
  Put(2005, [](CellRecord& c) {
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.WeightsMiscVar04 = "<activate-cell:2005><log>";
  });
  ai.shell.LogScroll = 1;
  ai.shell.LogActivity = 1;
  NNActivateCell(ai, 2005, "Timer1");
  // Each pass writes one "message:" line to the daily log.
  std::string log;
  ASSERT_TRUE(common::ReadFileBytes(DailyLogPath(ai), log));
  size_t passes = 0;
  for (size_t at = log.find("message: NNActivateCell...entry: 2005"); at != std::string::npos;
       at = log.find("message: NNActivateCell...entry: 2005", at + 1))
    ++passes;
  EXPECT_EQ(passes, 10000u);
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
  EXPECT_EQ(ai.cells.NextCellToActivate, 0);
  EXPECT_TRUE(common::Contains(ai.log.ScroleLine, "NNActivateCell...chain of cells stopped after 10000 passes at cell: 2005"))
      << ai.log.ScroleLine;
}

TEST_F(ActivationTest, CellActionsMakeTheReply) {
  Put(2005, [](CellRecord& c) {
    c.WeightsMiscVar01 = "words:hello there";
    c.Translation6 = "word";
  });
  Put(2006, [](CellRecord& c) {
    c.WeightsMiscVar01 = "no code";
    c.Translation6 = "word";
  });
  Put(2007, [](CellRecord& c) { c.WeightsMiscVar01 = "all NNE outputs"; });
  ai.shell.RQSlider[32] = 6;
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(ai.engine.ToPrint, "hello there");
  // The reply of a pass joins the collection at the next pass.
  EXPECT_EQ(ai.cells.AllNNEOutputs, " ");
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(ai.cells.AllNNEOutputs, "  hello there");
  EXPECT_EQ(ai.engine.ToPrint, "word");
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(ai.cells.AllNNEOutputs, "  hello there word");
  NNActivateCell(ai, 2007, "Timer1");
  EXPECT_EQ(ai.cells.AllNNEOutputs, "  hello there word");
  EXPECT_EQ(ai.engine.ToPrint, "  hello there word");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);
}

TEST_F(ActivationTest, TheStatusLineShowsTheCallerAndTheReply) {
  OpenEditor();
  Put(2005, [](CellRecord& c) { c.WeightsMiscVar01 = "words:hi"; });
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(Editor(233), "Timer1 activating cell: 2005, output: hi");
  EXPECT_EQ(Editor(217), "000000000");
}

// One activation lets the window messages already waiting run, once.
TEST_F(ActivationTest, WaitingWindowMessagesRunOnce) {
  int seen = 0;
  plat::WindowDesc desc;
  desc.caption = "w";
  const plat::WindowId w = t.mem.ui.CreateWindow(desc, [&seen](plat::WindowId, const plat::Event& e) {
    if (e.kind == plat::EventKind::Private) ++seen;
    return 0;
  });
  t.mem.ui.PostPrivate(w, 1234, 0, 0);
  Put(2005, [](CellRecord&) {});
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(seen, 1);
}

// A chain belongs to the main thread: one asked for on another thread
// changes nothing, and its line waits for the main thread to write it.
TEST_F(ActivationTest, AnActivationOnAnotherThreadIsRefusedWithALine) {
  PutCopyCell(2005, "110000000");
  std::thread worker([this] { NNActivateCell(ai, 2005, "ILSControl"); });
  worker.join();
  EXPECT_EQ(ai.cells.NNOut, "");
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
  EXPECT_EQ(Get(2005).OutputCode, "");
  const std::string line =
      "NNE:        NNActivateCell...cell: 2005 not activated on a thread other than the main one, call from: ILSControl";
  EXPECT_NE(ai.log.ScroleLine, line);
  ScrolePostedLines(ai);
  EXPECT_EQ(ai.log.ScroleLine, line);
  NNActivateCell(ai, 2005, "ILSControl");
  EXPECT_EQ(ai.cells.NNOut, "110000000");
}

TEST_F(ActivationTest, ActivationsNestedTooDeepAreRefusedWithALine) {
  PutCopyCell(2005, "110000000");
  ai.cells.ActivationDepth = 40;
  NNActivateCell(ai, 2005, "SayPrint");
  EXPECT_EQ(ai.cells.NNOut, "");
  EXPECT_EQ(ai.log.ScroleLine,
            "NNE:        NNActivateCell...activations nested 40 deep, cell: 2005 not activated, call from: SayPrint");
  ai.cells.ActivationDepth = 39;
  NNActivateCell(ai, 2005, "SayPrint");
  EXPECT_EQ(ai.cells.NNOut, "110000000");
  EXPECT_EQ(ai.cells.ActivationDepth, 39);
}

}  // namespace

// Work that doubles at every level of nesting, which the depth limit alone
// lets grow to 2^40 activations: a cell whose tags run its keyword twice, the
// keyword activating the cell again; and a cell whose keyword replays a
// matrix file that lists the cell twice.
class ChainBudgetTest : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    ai.log.DebugMode = 2;  // every scroll line to the debug output
  }
  std::vector<std::string> Lines(const std::string& prefix) { return t.TracesOf(prefix); }
};

TEST_F(ChainBudgetTest, BranchingChainsEndWithinTheBudgetWithOneLine) {
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/self.txt"), "2005\r\n2005\r\n"));
  struct Case {
    const char* what;
    const char* keyword;
    const char* tags;
  };
  const Case cases[] = {
      {"the keyword twice", "nnactivatecell", "<keyword-ifa><keyword-ifa>"},
      {"a matrix listing the cell twice", "nnworkmatrix", "<keyword-ifa>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    t.mem.debug.lines.clear();
    Put(2005, [&k](CellRecord& c) {
      c.WeightsMiscVar01 = "cell IN to cell OUT";
      c.Translation5 = k.keyword;
      c.Translation9 = "weights\\self.txt";
      c.WeightsMiscVar04 = k.tags;
    });
    NNActivateCell(ai, 2005, "Timer1");
    EXPECT_EQ(Lines("NNE:        chain of cells stopped after 20000 activations and keyword runs").size(), 1u);
    EXPECT_EQ(ai.cells.ActivationDepth, 0);
    EXPECT_EQ(ai.cells.ChainScopes, 0);
    EXPECT_EQ(ai.cells.ActivationBusy, 0);
  }
  // The next chain has a budget of its own.
  PutCopyCell(2006, "110000000");
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(Get(2006).OutputCode, "110000000");
}

// A message raised on every pass of a long chain (a tag file that can't be
// opened, in a cell that activates itself) is shown once per chain.
TEST_F(ChainBudgetTest, AChainShowsEachMessageOnce) {
  ai.shell.MessageBoxOn = 1;
  Put(2005, [](CellRecord& c) {
    c.Translation9 = "text\\missing.txt";
    c.WeightsMiscVar04 = "<tagfile><activate cell:2005>";
  });
  NNActivateCell(ai, 2005, "Timer1");
  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(t.mem.ui.messageBoxes[0].title + ": " + t.mem.ui.messageBoxes[0].text, "Stop: Can't open file");
  EXPECT_EQ(Lines("SCR:        lines and messages repeated 9999 times").size(), 1u);
  NNActivateCell(ai, 2005, "Timer1");
  EXPECT_EQ(t.mem.ui.messageBoxes.size(), 2u);
}
