// The DT reply and DT learning, on small brains laid out by each test.
#include <filesystem>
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

// Runs RiziroVuvazud and DTLearning on hand-built cells and compares what they leave behind with
// fixed results. The reply tests put cells and a sentence value into the shared ai, then read slot
// 20, the gen arrays and the traces. The learning tests run no reply: they write the code, used
// cells and node links straight into ai.gen, place a corrected text in the output box and then
// check links, training files and weights. Order matters throughout, since cells, files and reply
// state must stand before the routine is called.
class DT : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(kLast);
    // The reply tests expect this same 5 back as the RQ of slot 20, and a later test sets it to 0
    // to turn the reply off.
    ai.shell.RQSlider[32] = 5;
    ai.log.DebugMode = 1;
  }

  void Input(const std::vector<std::int32_t>& cells) {
    CountedCells<300>& list = ai.engine.InputCellList;
    list = CountedCells<300>{};
    // Entries count from 1, so the counter is raised before the write and entry 0 stays unused.
    for (const std::int32_t c : cells) list.Entry[++list.Count] = c;
  }

  // A cell whose output code is its input code, with links on some nodes.
  void CopyCell(std::int32_t n, std::vector<std::pair<int, std::int32_t>> links, const std::string& tags = "") {
    EditCell(n, [&](CellRecord& c) {
      // Starting from an empty record drops old links, tags and the weights file name, so any
      // further EditCell on the same cell has to come after CopyCell.
      c = CellRecord{};
      c.Translation6 = "in" + std::to_string(n);
      c.WeightsMiscVar01 = "cell IN to cell OUT";
      c.WeightsMiscVar04 = tags;
      for (auto [node, cell] : links) c.NodeToCell(node) = cell;
    });
  }

  std::string Slot() const { return ai.engine.OutPutFiltre[20]; }
  std::vector<std::string> Logged() const { return t.TracesOf("Scrole..."); }

  static constexpr std::int32_t kLast = 2100;
};

TEST_F(DT, TheSentenceValueIsHalvedBelow511AndGoesIntoEveryInputCell) {
  PutWord(2001, "one", 2);
  PutWord(2002, "two", 3);
  // 1000 halves once to 500, which is 111110100. 1022 halves to 511 and, still not below 511,
  // again to 255, while a 511 given directly stays whole. 512 becomes 256, the first digit alone.
  const std::pair<std::int32_t, const char*> cases[] = {
      {1000, "111110100"}, {0, "000000000"}, {1022, "011111111"}, {511, "111111111"}, {512, "100000000"}};
  for (auto [value, code] : cases) {
    // Set anew for each case, because a run is expected to leave the value at 0.
    ai.engine.SentenceValue = value;
    Input({2001, 2002});
    RiziroVuvazud(ai);
    EXPECT_EQ(ai.gen.DTInputCode, code) << value;
    EXPECT_EQ(Cell(2001).InputCode.Str(), code) << value;
    EXPECT_EQ(Cell(2002).InputCode.Str(), code) << value;
    EXPECT_EQ(ai.engine.SentenceValue, 0) << value;
  }
}

TEST_F(DT, TheOnesOfTheOutputCodeNameTheLinkedCellsWhoseWordsReply) {
  PutWord(2001, "dog", 2);
  CopyCell(2010, {{1, 2001}});
  ai.engine.SentenceValue = 257;  // "100000001": nodes 1 and 9
  Input({2010});
  RiziroVuvazud(ai);
  EXPECT_EQ(Cell(2010).OutputCode.Str(), "100000001");
  EXPECT_EQ(ai.gen.DTNodeCells[1], 2001);
  // Digit 9 of the code is 1, but node 9 has no link, so its entry stays 0 and adds nothing to
  // DTCount or the learning entries.
  EXPECT_EQ(ai.gen.DTNodeCells[9], 0);
  EXPECT_EQ(ai.gen.DTCount, 1);
  EXPECT_EQ(ai.gen.DTLearningEntries[1], 2010);
  EXPECT_EQ(ai.gen.DTLearningEntries[2], 0);
  EXPECT_EQ(Slot(), "dog");
  EXPECT_EQ(ai.engine.OutPutRQ[20], 5);
  EXPECT_TRUE(testkit::HasLine(Logged(), "DT:  RQ: 5  dog"));
}

TEST_F(DT, AWordStandsOnceAndFilteredTypesAreTracedButNotUsed) {
  PutWord(2001, "cats", 2);
  PutWord(2002, "cat", 2);
  PutWord(2003, "skip", 32);
  PutWord(2004, "filtered", 77);
  PutWord(2005, "bird", 2);
  // Field 11 lists extra excluded types, each between blanks. It names 77 only, so the word of
  // type 32 must be held back without help from this list.
  EditCell(924, [](CellRecord& c) {
    c.Translation6 = "filter";
    c.Translation11 = " 77 ";
  });
  CopyCell(2010, {{1, 2001}, {9, 2003}});
  CopyCell(2011, {{1, 2001}, {9, 2002}});
  CopyCell(2012, {{1, 2004}, {9, 2005}});
  ai.engine.SentenceValue = 257;
  Input({2010, 2011, 2012});
  RiziroVuvazud(ai);
  // The second cell adds nothing: cats already stands in the text, and cat is left out too, its
  // letters being part of cats.
  EXPECT_EQ(Slot(), "cats bird");
  // Three cells with two linked nodes each give 6, so repeated and filtered words still count as
  // links to learn from.
  EXPECT_EQ(ai.gen.DTCount, 6);
  const auto traces = t.TracesOf("RiziroVuvazud...word numbers:");
  EXPECT_TRUE(testkit::HasLine(traces, " 2003 word: skip"));
  EXPECT_TRUE(testkit::HasLine(traces, " 2004 word: filtered"));
}

TEST_F(DT, ALongWordInCell924TurnsTheExtraFilterOff) {
  PutWord(2004, "filtered", 77);
  EditCell(924, [](CellRecord& c) {
    // With a word of 200 characters in field 6 the type list is expected to stay empty, so the
    // word of type 77 replies although field 11 still names its type.
    c.Translation6 = std::string(200, 'x');
    c.Translation11 = " 77 ";
  });
  CopyCell(2010, {{1, 2004}});
  ai.engine.SentenceValue = 256;
  Input({2010});
  RiziroVuvazud(ai);
  EXPECT_EQ(ai.gen.FilterTypeList, "");
  EXPECT_EQ(Slot(), "filtered");
}

TEST_F(DT, NoUsableWordListsDTAndTheSliderAtZeroLetsTheValueGrow) {
  CopyCell(2010, {});
  ai.engine.SentenceValue = 257;
  Input({2010});
  RiziroVuvazud(ai);
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai.engine.OutPutRQ[20], 0);
  EXPECT_EQ(ai.engine.NoOutputList, "DT ");

  // With the slider at 0 the value is neither halved nor reset, and the list keeps the single "DT
  // " of the first run.
  ai.shell.RQSlider[32] = 0;
  ai.engine.SentenceValue = 900;
  RiziroVuvazud(ai);
  EXPECT_EQ(ai.engine.SentenceValue, 900);
  EXPECT_EQ(ai.engine.NoOutputList, "DT ");
}

TEST_F(DT, ACellOutsideTheDatabaseIsLoggedAndNotWritten) {
  ai.engine.SentenceValue = 3;
  // The database ends at 2100, so 2150 must be reported, and the failing read afterwards shows
  // that the run did not create the cell.
  Input({kLast + 50});
  RiziroVuvazud(ai);
  EXPECT_TRUE(testkit::HasLine(Logged(), "DT:  ERROR  cell number out of range: 2150"));
  EXPECT_FALSE(ReadCell(ai, kLast + 50));
}

// DT learning after a DT reply: the state the reply left is laid out by the
// test, the corrected text stands in the output box.
class DTLearn : public DT {
 protected:
  void SetUp() override {
    DT::SetUp();
    OpenTestAiWin(t, 400);
    ai.shell.MaxGenerationsText = "3";
    // A fixed seed makes the random numbers of the training the same on every run.
    t.mem.random.Seed(3);
    // The number is part of the word, so new2020 in a corrected text can be checked as a link to
    // cell 2020.
    for (std::int32_t n = 2020; n <= 2023; ++n) PutWord(n, "new" + std::to_string(n), 2);
  }

  // The last DT reply: its code, and per used cell the nodes and their links.
  void LastReply(const std::string& code, const std::vector<std::int32_t>& used,
                 const std::vector<std::pair<int, std::int32_t>>& nodeCells) {
    Generators& g = ai.gen;
    g.DTInputCode = code;
    // Both arrays are emptied first, so entries of an earlier call in the same test can't pass for
    // part of this reply.
    g.DTNodeCells.fill(0);
    g.DTLearningEntries.fill(0);
    g.DTCount = 0;
    for (const std::int32_t c : used) g.DTLearningEntries[static_cast<size_t>(++g.DTCount)] = c;
    // The index j is 9 (i - 1) + k for node k of used cell i: 9 is node 9 of the first cell, 18 is
    // node 9 of the second.
    for (auto [j, cell] : nodeCells) g.DTNodeCells[static_cast<size_t>(j)] = cell;
  }

  void Correct(const std::string& text) {
    // DTLearning takes the corrected text from this box, so it has to be there before the call.
    ai.os.ui.SetText(ai.shell.AiWin, aiwin::kOutputBox, text);
    ai.shell.OutputEdited = 1;
    DTLearning(ai);
  }

  std::vector<std::string> Training(std::int32_t cell) {
    return FileLines(t.Path("weights/" + std::to_string(cell) + ".nnt"));
  }
  void WriteTraining(std::int32_t cell, const std::vector<std::string>& lines) {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(common::WriteLines(t.Path("weights/" + std::to_string(cell) + ".nnt"), lines));
  }
  std::vector<std::string> Listed() { return FileLines(t.Path("TempDT.txt")); }
  std::int32_t Link(std::int32_t cell, int node) { return Cell(cell).NodeToCell(node); }
  // Counts the traces of saved weights, which tells one training of a cell from two.
  std::size_t Trainings() { return t.TracesOf("Saving NN weights, file: ").size(); }
};

TEST_F(DTLearn, ACellUsedTwiceIsListedOnceReLinkedTwiceAndTrainedOnce) {
  CopyCell(2010, {{1, 2001}, {9, 2002}});
  LastReply("110000000", {2010, 2010}, {{1, 2001}, {9, 2002}});
  Correct("new2020 new2021");
  EXPECT_EQ(ai.shell.OutputEdited, 0);
  EXPECT_EQ(Listed(), std::vector<std::string>{"2010"});
  EXPECT_EQ(Link(2010, 1), 2020);
  EXPECT_EQ(Link(2010, 9), 2021);
  // The second pass starts from the re-linked cell, whose nodes are no longer
  // cells of the reply; the position has passed the last word, so no free
  // node takes one.
  EXPECT_EQ(Link(2010, 2), 0);
  // A new file starts with the all-zero pair, then comes the reply's code with the wanted code:
  // new2020 went to node 1 and new2021 to node 9, so digits 1 and 9 are set.
  EXPECT_EQ(Training(2010), (std::vector<std::string>{"000000000:000000000", "110000000:100000001"}));
  EXPECT_EQ(Trainings(), 1u);
  EXPECT_EQ(Cell(2010).WeightsFile.Str(), "2010.nnt");
}

TEST_F(DTLearn, TheWantedCodeGrowsOverTheRun) {
  CopyCell(2010, {{1, 2001}});
  CopyCell(2011, {{9, 2002}});
  // Entry 18 is node 9 of the second used cell, 2011.
  LastReply("110000000", {2010, 2011}, {{1, 2001}, {18, 2002}});
  Correct("new2020 new2021");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"2010", "2011"}));
  EXPECT_EQ(Training(2010).back(), "110000000:100000000");
  // The word position and the wanted code both carry over from cell 2010. Cell 2011 therefore
  // takes the second word at node 9, and its code still holds digit 1 set by the cell before.
  EXPECT_EQ(Training(2011).back(), "110000000:100000001");
  EXPECT_EQ(Link(2010, 1), 2020);
  EXPECT_EQ(Link(2011, 9), 2021);
  EXPECT_EQ(Trainings(), 2u);
}

TEST_F(DTLearn, TheFreeNodesTakeNewWordsUntilOneIsAlreadyALink) {
  CopyCell(2010, {{1, 2001}, {3, 2022}});
  LastReply("110000000", {2010}, {{1, 2001}});
  Correct("new2020 new2021 new2022 new2023");
  // Node 1 takes the first word, free node 2 the second; the third is node
  // 3's link already, which holds the position for the nodes after it.
  EXPECT_EQ(Link(2010, 1), 2020);
  EXPECT_EQ(Link(2010, 2), 2021);
  EXPECT_EQ(Link(2010, 3), 2022);
  EXPECT_EQ(Link(2010, 4), 0);
  // Node 3 keeps its old link but sets no digit, so only nodes 1 and 2 show in the wanted code.
  EXPECT_EQ(Training(2010).back(), "110000000:110000000");
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("DT Learning at 0..."), "word rejected word already in NNE "));
}

TEST_F(DTLearn, APairOfTheSameInputCodeAndMalformedLinesAreReplaced) {
  CopyCell(2010, {{1, 2001}});
  WriteTraining(2010, {"000000000:000000000", "111000000:000000111", "bad line", "000000000:111111111"});
  LastReply("000000000", {2010}, {{1, 2001}});
  Correct("new2020");
  // Both lines with input code 000000000 and the malformed line go, the pair with another input
  // code stays, and the new pair is added last.
  EXPECT_EQ(Training(2010), (std::vector<std::string>{"111000000:000000111", "000000000:100000000"}));
}

TEST_F(DTLearn, AMissingTrainingFileIsCreatedAndLogged) {
  CopyCell(2010, {{1, 2001}});
  LastReply("000000000", {2010}, {{1, 2001}});
  Correct("new2020");
  // The starting all-zero pair has the same input code as this reply, so the new pair replaces it
  // and one line remains.
  EXPECT_EQ(Training(2010), std::vector<std::string>{"000000000:100000000"});
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "DT:         creating new file: "));
}

TEST_F(DTLearn, ADtlnoCellKeepsItsLinksAndNameButIsRetrained) {
  CopyCell(2010, {{1, 2001}}, "<dtlno>");
  EditCell(2010, [](CellRecord& c) { c.WeightsFile = "own.nnt"; });
  ASSERT_TRUE(common::WriteLines(t.Path("weights/own.nnt"), {"110000000:001100000"}));
  LastReply("110000000", {2010}, {{1, 2001}});
  Correct("new2020");
  EXPECT_EQ(Link(2010, 1), 2001);
  EXPECT_EQ(Cell(2010).WeightsFile.Str(), "own.nnt");
  // The new pair goes to the file named after the cell number even though the cell names own.nnt,
  // and node 1 counts in the wanted code although its link was kept.
  EXPECT_EQ(Training(2010).back(), "110000000:100000000");
  EXPECT_EQ(Trainings(), 1u);
  bool trained = false;
  for (float w : Cell(2010).Weights) trained = trained || w != 0.0f;
  EXPECT_TRUE(trained);
  EXPECT_EQ(ai.cells.NNTrainFile, "own.nnt");
}

TEST_F(DTLearn, CellNumbersAreComparedWhole) {
  // Cell 12 is listed after 123; its links of 0 are no cells of the reply,
  // though the reply's cell 2010 holds a 0.
  CopyCell(123, {{1, 2010}, {2, 2010}});
  CopyCell(12, {});
  LastReply("110000000", {123, 12}, {{1, 2010}, {2, 2010}});
  Correct("new2020 new2021");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"123", "12"}));
  EXPECT_EQ(Link(123, 1), 2020);
  EXPECT_EQ(Link(123, 2), 2021);
  // Cell 123 used up both words, so cell 12 gets no link, yet it is trained with the code carried
  // over.
  EXPECT_EQ(Training(12).back(), "110000000:110000000");
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(Link(12, k), 0) << k;
  EXPECT_EQ(Trainings(), 2u);
}

TEST_F(DTLearn, AnEmptyFirstEntryTakesTheFallBackWordOnceThen1508) {
  CopyCell(1508, {});
  LastReply("110000000", {}, {});
  Correct("new2020 new2021");
  // The first empty entry becomes 2021, the cell of the last corrected word. LastInputWordCell is
  // 0 after that, so the next empty entry becomes 1508.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"2021", "1508"}));
  EXPECT_EQ(ai.engine.LastInputWordCell, 0);
  EXPECT_EQ(ai.gen.DTLearningEntries[1], 2021);
  EXPECT_EQ(ai.gen.DTLearningEntries[2], 1508);
}

// Only a code of nine digits left by a DT reply makes a pair: without one (no
// DT reply yet, or the DT slider at 0 all along) no cell and no file changes.
TEST_F(DTLearn, WithoutTheCodeOfADTReplyNothingIsLearned) {
  CopyCell(2010, {{1, 2001}});
  WriteTraining(2010, {"111000000:000000111", "110000000:100000000"});
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/2010.nnt"), before));
  // These are no code, eight digits, ten digits, a letter in ninth place, and nine digits followed
  // by the separator of a training pair.
  for (const char* code : {"", "11000000", "1100000000", "11000000x", "110000000:"}) {
    LastReply(code, {2010}, {{1, 2001}});
    Correct("new2020");
    std::string after;
    ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/2010.nnt"), after));
    // Whole bytes are compared, so a changed line end would show as well.
    EXPECT_EQ(after, before) << code;
    EXPECT_EQ(Link(2010, 1), 2001) << code;
    EXPECT_EQ(Cell(2010).WeightsFile.Str(), "") << code;
    EXPECT_FALSE(common::FileExists(t.Path("TempDT.txt"))) << code;
    // The edit mark is cleared even when nothing was learned.
    EXPECT_EQ(ai.shell.OutputEdited, 0) << code;
  }
  EXPECT_TRUE(testkit::HasLine(Logged(), "DT:         no DT reply to learn from, nothing was learned"));
  EXPECT_EQ(Trainings(), 0u);
}

TEST_F(DTLearn, ACopyThatFailsLeavesTheTrainingFileAsItWas) {
  CopyCell(2010, {{1, 2001}});
  WriteTraining(2010, {"111000000:000000111"});
  // A directory with something in it stands where the temporary copy would go, so the copy can't
  // be written as a file.
  std::filesystem::create_directories(t.Path("TempDTTraining.nnt/held"));
  ai.shell.MessageBoxOn = 1;
  LastReply("110000000", {2010}, {{1, 2001}});
  Correct("new2020");
  EXPECT_EQ(Training(2010), std::vector<std::string>{"111000000:000000111"});
  bool told = false;
  for (const auto& box : t.mem.ui.messageBoxes) told = told || common::Contains(box.text, "Can't read file: ");
  EXPECT_TRUE(told);
}

TEST_F(DTLearn, ATrainingFileThatCantBeWrittenWholeStaysAsItWas) {
  CopyCell(2010, {{1, 2001}});
  WriteTraining(2010, {"111000000:000000111"});
  LastReply("110000000", {2010}, {{1, 2001}});
  ai.os.ui.SetText(ai.shell.AiWin, aiwin::kOutputBox, "new2020");
  ai.shell.OutputEdited = 1;
  // The present pair is 19 characters and a line end, while two pairs need at least 40 bytes, so
  // the cap of 21 stops the longer file partway. Text and mark are set beforehand, which leaves
  // just the learning under the cap.
  const int code = WithFilesCappedAt(21, [&] {
    DTLearning(ai);
    return Training(2010) == std::vector<std::string>{"111000000:000000111"} ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
