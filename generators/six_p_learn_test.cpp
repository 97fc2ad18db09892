// The 6P learn, the second 6P reply and the last-entry counter, on small
// brains laid out by each test.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "testing/main_window.h"
#include "testing/test_brain.h"
#include "testing/traces.h"

namespace {

// Runs the 6P learn and New6pMethod on a small brain whose cells the tests lay out. A learn test
// writes words, detail texts and nodes 5 and 6, calls NNETFWordsFind and reads the two nodes back.
// The tests that stop a run post a private event beforehand: the learn's own message pump delivers
// it after the first source cell, so the handler acts in mid-run on the same thread. The
// New6pMethod tests put a pair of cell numbers into GotBothWords and check output slot 14, cell
// 1041, the log lines and NoOutputList.
class SixPLearn : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetHeader(kLast, 0, {kZone});
    ai.log.DebugMode = 1;
    EditCell(kLast, [](CellRecord& c) { c = CellRecord{}; });
  }

  // Clears the whole record first, so that no link or text left in the cell can reach the result.
  void Word(std::int32_t n, const std::string& word, const std::string& detail = "", std::int32_t node6 = 0,
            std::int32_t node5 = 0) {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      c.Translation4 = 2;
      c.Translation12 = detail;
      c.Node06ToCell = node6;
      c.Node05ToCell = node5;
    });
  }
  // Node 6 comes first, then node 5, the order in which the learn fills them: (1234, 2001) means
  // node 6 was taken and the new link went into node 5.
  std::pair<std::int32_t, std::int32_t> Nodes65(std::int32_t n) {
    const CellRecord& c = Cell(n);
    return {c.Node06ToCell, c.Node05ToCell};
  }

  static constexpr std::int32_t kZone = 2001;
  static constexpr std::int32_t kLast = 2010;
};

using Nodes = std::pair<std::int32_t, std::int32_t>;

// Of the words laid out here, 2001 and 2007 have a detail text and so act as sources. "at" matches
// inside longer words because the learn looks for the word plus a blank anywhere in the text.
// Meeting the full cell 2006 also moves the start of later scans there.
TEST_F(SixPLearn, WordsOfADetailTextAreLinkedBackToItsCell) {
  Word(2001, "thing", "that cat thing dog sat");
  Word(2002, "at");                // ends "that " and "cat "
  Word(2003, "sat");               // last, no blank after it
  Word(2004, "cat", "", 2001);     // node 6 already the source
  Word(2005, "dog", "", 1234);     // node 6 taken: node 5
  Word(2006, "bird", "", 77, 88);  // nodes 5 and 6 both taken
  Word(2007, "rare", "rare bird", 0, 0);  // its own detail: no self link
  NNETFWordsFind(ai);
  EXPECT_EQ(Nodes65(2001), Nodes(0, 0));
  EXPECT_EQ(Nodes65(2002), Nodes(2001, 0));
  EXPECT_EQ(Nodes65(2003), Nodes(0, 0));
  EXPECT_EQ(Nodes65(2004), Nodes(2001, 0));
  EXPECT_EQ(Nodes65(2005), Nodes(1234, 2001));
  EXPECT_EQ(Nodes65(2006), Nodes(77, 88));
  EXPECT_EQ(Nodes65(2007), Nodes(0, 0));
  EXPECT_EQ(ai.bd.BDLastEntry, kLast);
  // The learn sets this to 1 at its start and does not clear it; a 0 would mean that something
  // asked the run to stop.
  EXPECT_EQ(ai.gen.NNETFWordsFindRun, 1);
  // A second run makes no link twice.
  NNETFWordsFind(ai);
  EXPECT_EQ(Nodes65(2002), Nodes(2001, 0));
  EXPECT_EQ(Nodes65(2004), Nodes(2001, 0));
}

// The type makes FilterWordType return non-zero, so the learn leaves cell 2001 before comparing
// its text, though "cat " would match 2002.
TEST_F(SixPLearn, AnExcludedWordTypeIsNoSource) {
  Word(2001, "thing", "cat ");
  EditCell(2001, [](CellRecord& c) { c.Translation4 = 96; });
  Word(2002, "cat");
  NNETFWordsFind(ai);
  EXPECT_EQ(Nodes65(2002), Nodes(0, 0));
  ai.gen.FilterTypeList = " 2 ";
  EXPECT_EQ(FilterWordType(ai, 2), 1);
  // Type 20 passes although it begins with the listed 2, while 138 is excluded without being
  // listed.
  EXPECT_EQ(FilterWordType(ai, 20), 0);
  EXPECT_EQ(FilterWordType(ai, 138), 1);
}

// Typing during the run stops it after the source cell in hand; the links
// made so far stay.
TEST_F(SixPLearn, TypingIntoTheInputBoxStopsTheRun) {
  const plat::WindowId main = OpenTestAiWin(t, 480);
  ai.shell.AiWin = main;
  // The learn notes this text at its start and compares the box with it after each source cell.
  t.mem.ui.TypeText(main, aiwin::kInputBox, "old");
  plat::WindowDesc desc;
  desc.caption = "user";
  const plat::WindowId user = t.mem.ui.CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind == plat::EventKind::Private) t.mem.ui.TypeText(main, aiwin::kInputBox, "new words");
    return 0;
  });
  Word(2001, "thing", "cat dog ");
  Word(2002, "other", "cat dog ");
  Word(2003, "cat");
  Word(2004, "dog");
  t.mem.ui.PostPrivate(user, 1234, 0, 0);
  NNETFWordsFind(ai);
  // Source 2002 has the same detail text: had it been scanned too, node 5 of both cells would hold
  // 2002 instead of 0.
  EXPECT_EQ(Nodes65(2003), Nodes(2001, 0));
  EXPECT_EQ(Nodes65(2004), Nodes(2001, 0));
  EXPECT_EQ(ai.shell.PassTime.size(), 8u);
}

TEST_F(SixPLearn, EnterDuringTheRunStopsIt) {
  Word(2001, "thing", "cat ");
  Word(2002, "other", "cat ");
  Word(2003, "cat");
  plat::WindowDesc desc;
  desc.caption = "user";
  const plat::WindowId user = t.mem.ui.CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind == plat::EventKind::Private) {
      // The refusal has to come before the learn sets this flag back to 1. Otherwise the nested
      // call would wipe out the stop, and source 2002 would land in node 5 of cell 2003.
      ai.gen.NNETFWordsFindRun = 0;
      // A second learn asked for from inside the run is refused.
      NNETFWordsFind(ai);
    }
    return 0;
  });
  t.mem.ui.PostPrivate(user, 1234, 0, 0);
  NNETFWordsFind(ai);
  EXPECT_EQ(Nodes65(2003), Nodes(2001, 0));
  EXPECT_TRUE(testkit::AnyHolds(t.TracesOf(""), "a 6P learn runs already"));
  // The outer run clears this at its end; left at 1, it would make the next learn refuse to start.
  EXPECT_EQ(ai.gen.SixPLearnScanning, 0);
}

TEST_F(SixPLearn, AnEmptyWordZoneOnlySetsTheTime) {
  // The zone starts at 2011, past the last cell 2010, so the loop runs for no source cell.
  SetHeader(kLast, 0, {kLast + 1});
  ai.shell.PassTime.clear();
  NNETFWordsFind(ai);
  EXPECT_EQ(ai.shell.PassTime.size(), 8u);
}

TEST_F(SixPLearn, TheLastEntryIsAtLeastTwoThousandAndAlwaysWritten) {
  for (auto [stored, kept] : {std::pair{1500, 2000}, std::pair{2500, 2500}}) {
    // A stored 1500 is raised to 2000 in both BDLastEntry and cell 1; 2500 stays as it is.
    EditCell(1, [stored = stored](CellRecord& c) { c.Node01ToCell = stored; });
    FindNNELastEntry(ai);
    EXPECT_EQ(ai.bd.BDLastEntry, kept);
    EXPECT_EQ(Cell(1).Node01ToCell, kept);
  }
}

// ---- New6pMethod -------------------------------------------------------------

class NewSixP : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(2100);
    ai.shell.RQSlider[33] = 7;
    ai.log.DebugMode = 1;
  }
  void Word(std::int32_t n, const std::string& word, std::int32_t type) {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      c.Translation4 = type;
    });
  }
  std::vector<std::string> Logged() const { return t.TracesOf("Scrole..."); }
};

TEST_F(NewSixP, AHighCellOnRingOneLiesSouth) {
  Word(2004, "north", 2);
  ai.gen.GotBothWords = {2000, 2005};
  New6pMethod(ai);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "6P2: OR: S  SC: % output: north "));
  EXPECT_EQ(ai.engine.OutPutFiltre[14], "north ");
  EXPECT_EQ(ai.engine.OutPutRQ[14], 7);
}

TEST_F(NewSixP, TwoWordsOfOneTypeTheSecondGoesToTheExtraText) {
  Word(1997, "alpha", 2);
  Word(2009, "beta", 2);
  // High cell first here, low cell first in the next test: both give side NE and "alpha" from cell
  // 1997.
  ai.gen.GotBothWords = {2010, 2000};
  New6pMethod(ai);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "6P2: OR: NE SC: % output: alpha "));
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "6P2: EX:    beta "));
  const CellRecord& out = Cell(1041);
  EXPECT_EQ(out.Translation7, "alpha ");
  EXPECT_EQ(out.Translation11, "beta ");
}

TEST_F(NewSixP, AFullSlotIsKeptWhileTheLineAndCell1041AreWritten) {
  Word(1997, "alpha", 2);
  Word(2009, "be-ta", 3);
  ai.engine.OutPutFiltre[14] = "from the association";
  // With the slider at 7, a quality still at 3 afterwards shows that the filled slot was not
  // overwritten.
  ai.engine.OutPutRQ[14] = 3;
  ai.gen.GotBothWords = {2000, 2010};
  New6pMethod(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[14], "from the association");
  EXPECT_EQ(ai.engine.OutPutRQ[14], 3);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "6P2: OR: NE SC: % output: alpha "));
  EXPECT_EQ(Cell(1041).Translation7, "alpha ");
}

// A walk that meets only a cell with an empty word: its blank text is no
// candidate (it would win at full quality and the user would see nothing).
TEST_F(NewSixP, AWalkOverAnEmptyWordOffersNothing) {
  Word(2004, "", 2);
  ai.gen.GotBothWords = {2000, 2005};
  New6pMethod(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[14], "");
  EXPECT_EQ(ai.engine.OutPutRQ[14], 0);
  EXPECT_EQ(ai.engine.NoOutputList, "6P2 ");
}

TEST_F(NewSixP, NoWordsWithoutASideOrBeyondTheLastRing) {
  Word(2004, "north", 2);
  Word(2001, "centre", 2);
  // Gaps of 5 and 10 cells gave a reply in the tests above; here they are 1, 7 and 0, and the last
  // pair names no cell.
  const std::pair<std::int32_t, std::int32_t> pairs[] = {{2000, 2001}, {2000, 2007}, {2003, 2003}, {0, 0}};
  SetLastCell(4200);
  for (auto [g1, g2] : pairs) {
    ai.engine.NoOutputList.clear();
    ai.gen.GotBothWords = {g1, g2};
    New6pMethod(ai);
    EXPECT_EQ(ai.engine.NoOutputList, "6P2 ") << g1 << " " << g2;
  }
  EXPECT_EQ(ai.engine.OutPutFiltre[14], "");
  EXPECT_TRUE(Cell(1041).Translation7.Empty());
  // At slider 0 not even the "6P2 " mark for a missing reply is left.
  ai.shell.RQSlider[33] = 0;
  ai.engine.NoOutputList.clear();
  New6pMethod(ai);
  EXPECT_EQ(ai.engine.NoOutputList, "");
}

}  // namespace
