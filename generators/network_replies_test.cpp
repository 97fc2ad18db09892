// The replies of the cell networks on small brains: the matrix replay of
// cell 919, the cells that link back to a keyword, WordFind and the cells
// that a word cell's output code selects.
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

// Builds small brains cell by cell for the tests below. Copier and Linked overwrite a whole
// record, while EditCell changes single fields, so links or tags set through EditCell must come
// after the helper that creates the cell. Matrix connects a list of cells to cell 919, and Input
// sets the words and their codes that WordFind reads.
class NetworkReplies : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetHeader(kLastCell, 0, {2000});
    // Each generator returns at once when its slider is 0. Sliders 34 and 35 are also the
    // qualities expected in slots 15 and 17, while slider 32 only switches NNEProcess on.
    ai.shell.RQSlider[32] = 1;
    ai.shell.RQSlider[34] = 3;
    ai.shell.RQSlider[35] = 2;
  }
  // A cell whose output code is its input code.
  void Copier(std::int32_t n, const std::string& word, const std::string& code, const std::string& tags = "") {
    EditCell(n, [&](CellRecord& c) {
      // Starting from an empty record also drops an OutputCode left by an earlier activation,
      // which the once-per-cycle check relies on.
      c = CellRecord{};
      c.Translation6 = word;
      c.InputCode = code;
      c.WeightsMiscVar01 = "cell IN to cell OUT";
      c.WeightsMiscVar04 = tags;
    });
  }
  void Matrix(int field, const std::string& name, const std::vector<std::string>& cells) {
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(common::WriteLines(t.Path("weights/" + name), cells));
    EditCell(919, [&](CellRecord& c) { c.TextField(field) = "weights/" + name; });
  }
  void Linked(std::int32_t n, const std::string& word, std::vector<std::pair<int, std::int32_t>> links) {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      // Each pair is a node number and the cell it links to: {3, 2010} points node 3 at cell 2010.
      for (auto [node, cell] : links) c.NodeToCell(node) = cell;
    });
  }
  void Input(const std::vector<std::pair<std::string, char>>& words) {
    Engine& en = ai.engine;
    en.SentenceCode.clear();
    // Words of an earlier call are wiped, so a shorter input cannot leave old ones behind.
    en.InputWords.fill("");
    en.InputWordCount = static_cast<std::int32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      // Words count from 1 and codes from 0, the same offset WordFind uses.
      en.InputWords[i + 1] = words[i].first;
      en.SentenceCode += words[i].second;
    }
  }
};

TEST_F(NetworkReplies, TheTypedCodeReachesTheFirstCellOfTheFirstNamedMatrixOnly) {
  Copier(2010, "first", "111000000");
  // The tags supply both the printed word and the quality 4, so the reply comes from the second
  // cell although the typed code goes to the first.
  Copier(2011, "second", "000000111", "<words-ifa:hello><rq:4>");
  Matrix(8, "m8.txt", {"2010", "2011"});
  ai.cells.NNCodeInput = "101010101";
  NNEProcess(ai);
  EXPECT_EQ(Cell(2010).OutputCode, "101010101");
  // The second cell falls back on its own input code, which shows that the typed code serves one
  // cell and not the whole matrix.
  EXPECT_EQ(Cell(2011).OutputCode, "000000111");
  EXPECT_EQ(ai.engine.OutPutFiltre[13], "hello");
  EXPECT_EQ(ai.engine.OutPutRQ[13], 4) << "the RQ the tags set";
  EXPECT_EQ(ai.engine.ReplyQuality, 0);
  EXPECT_TRUE(WasLogged("NNE: RQ: 4  hello"));
  EXPECT_EQ(ai.gen.NNEAnswerPending, 1);

  // Once per cycle.
  Copier(2010, "first", "111000000");
  ai.engine.OutPutFiltre[13].clear();
  NNEProcess(ai);
  // Copier emptied the record, so an output code here would mean that the matrix had been replayed
  // again.
  EXPECT_EQ(Cell(2010).OutputCode, "");
  EXPECT_EQ(ai.engine.OutPutFiltre[13], "");
  EXPECT_FALSE(TracesOf("NNE...DoPOnce <> 0").empty());
}

// With fields 8 and 9 empty the typed code is cleared before field 10 is read, so the cell copies
// its own 111000000.
TEST_F(NetworkReplies, AMatrixOnlyInField10GetsNoCode) {
  Copier(2010, "first", "111000000");
  Matrix(10, "m10.txt", {"2010"});
  ai.cells.NNCodeInput = "101010101";
  NNEProcess(ai);
  EXPECT_EQ(Cell(2010).OutputCode, "111000000");
  EXPECT_EQ(ai.engine.OutPutFiltre[13], "");
}

TEST_F(NetworkReplies, BackwardCollectsTheWordsLinkingToTheStartAndTheKeyword) {
  Linked(2010, "cat", {});
  Linked(2011, "eats", {});
  Linked(2020, "kitten", {{3, 2010}});
  Linked(2021, "kitten", {{1, 2010}});
  // Links to the start like the kittens do, but its LM_ word must be left out.
  Linked(2022, "LM_question", {{1, 2010}});
  Linked(2023, "fish", {{9, 2011}});
  Linked(2024, "nothing", {{1, 2099}});
  ai.gen.ParameterStates[1] = "cat";
  ai.gen.ParameterStates[9] = "eats";
  NNEBackward(ai);
  // Cells 2020 and 2021 link to "cat" with the same word, which appears once; 2023 links to "eats"
  // through node 9, the last node scanned. Cell 2024 links to neither.
  EXPECT_EQ(ai.engine.OutPutFiltre[15], "kitten fish");
  EXPECT_EQ(ai.engine.OutPutRQ[15], 3);
  EXPECT_TRUE(WasLogged("NNEB:       keywords: eats cat, start number: 2010"));
  EXPECT_TRUE(WasLogged("NNEB:RQ: 3  kitten fish"));

  // Without a subject the keyword's cell is the start.
  ai.gen.ParameterStates[1].clear();
  NNEBackward(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[15], "fish");
}

TEST_F(NetworkReplies, AKeywordNotFoundAddsNoLinksOfAnEarlierLookUp) {
  Linked(2010, "cat", {});
  Linked(2011, "eats", {});
  Linked(2023, "fish", {{9, 2011}});
  Linked(2020, "kitten", {{3, 2010}});
  // Leaves the cell of "eats" as the last one found. If the failed look-up of "flies" kept it,
  // "fish" would join the reply.
  ASSERT_EQ(LookInTFFor(ai, "eats", "x"), 1);
  ai.gen.ParameterStates[1] = "cat";
  ai.gen.ParameterStates[9] = "flies";
  NNEBackward(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[15], "kitten");
}

TEST_F(NetworkReplies, BackwardWithoutWordsOrOnlyLearningWords) {
  // No parameter words are set, so the start stays 0 and no cell is scanned.
  NNEBackward(ai);
  EXPECT_EQ(ai.engine.NoOutputList, "NNEB ");
  Linked(2010, "cat", {});
  Linked(2022, "LM_question", {{1, 2010}});
  ai.gen.ParameterStates[1] = "cat";
  NNEBackward(ai);
  // The list grows with each call, so the first failure is still in it.
  EXPECT_EQ(ai.engine.NoOutputList, "NNEB NNEB ");
  EXPECT_EQ(ai.engine.OutPutFiltre[15], "");

  // A keyword cell of 10 or less counts nothing beside the start.
  Linked(2023, "small", {{1, 7}});
  Linked(7, "seven", {});
  Linked(2024, "kitten", {{2, 2010}});
  ai.gen.ParameterStates[9] = "seven";
  SetHeader(kLastCell, 0, {2});
  NNEBackward(ai);
  // Cell 2023 links to 7, the keyword's cell, and is ignored because 7 is not above 10; only the
  // link to 2010 counts.
  EXPECT_EQ(ai.engine.OutPutFiltre[15], "kitten");
}

TEST_F(NetworkReplies, WordFindTakesTheFirstWordOfTheFirstListedCharacter) {
  struct Case {
    std::vector<std::pair<std::string, char>> words;
    std::string word;
  };
  // In the first two cases the later word wins through its code's rank. In the third, # is not a
  // listed character, so the first word is taken; in the fourth, B is unlisted and \x8b decides.
  const Case cases[] = {
      {{{"runs", '\''}, {"dog", '%'}}, "dog"},
      {{{"big", '&'}, {"walks", '\''}}, "walks"},
      {{{"hello", '#'}, {"there", '#'}}, "hello"},
      {{{"x", 'B'}, {"paris", '\x8b'}}, "paris"},
  };
  for (const Case& c : cases) {
    Input(c.words);
    WordFind(ai);
    EXPECT_EQ(ai.engine.MiscVar, c.word);
  }
  // Without words the fallback is an empty first word, which leads to the log line.
  Input({});
  WordFind(ai);
  EXPECT_EQ(ai.engine.MiscVar, "");
  EXPECT_TRUE(WasLogged("WF:         No word could be found"));
}

TEST_F(NetworkReplies, TheSelectedCellsWordsAreTheReply) {
  EditCell(2090, [](CellRecord& c) { c.InputCode = "010010000"; });
  // The tag feeds the cell the input code of cell 2090. Copied to the output, 010010000 has ones
  // at positions 2 and 5, which select the links of nodes 2 and 5.
  Copier(2010, "dog", "", "<i=cell:2090>");
  EditCell(2010, [](CellRecord& c) {
    c.Node02ToCell = 2011;
    c.Node05ToCell = 2012;
  });
  Linked(2011, "bone", {});
  Linked(2012, "ball", {});
  Input({{"dog", '%'}});
  NNECellNumbersAt1(ai);
  // The blank after the last word is part of the stored reply.
  EXPECT_EQ(ai.engine.OutPutFiltre[17], "bone ball ");
  EXPECT_EQ(ai.engine.OutPutRQ[17], 2);
  EXPECT_TRUE(WasLogged("NNEC:RQ: 2  input word: dog, NNE output: bone ball "));
}

TEST_F(NetworkReplies, ADoubleWordActivatesItsCell) {
  EditCell(2090, [](CellRecord& c) { c.InputCode = "010010000"; });
  Copier(2010, "word", "", "<i=cell:2090>");
  EditCell(2010, [](CellRecord& c) {
    c.Node02ToCell = 2011;
    c.Node05ToCell = 2012;
  });
  Linked(2011, "that", {});
  // "at " is contained in "that ", so this cell is activated and the text of its tag replaces the
  // word already gathered.
  Linked(2012, "at", {});
  EditCell(2012, [](CellRecord& c) { c.WeightsMiscVar04 = "<words-ifa:over there>"; });
  Input({{"word", '%'}});
  NNECellNumbersAt1(ai);
  EXPECT_TRUE(WasLogged("NNEC:       double word found, activating cell: 2012"));
  EXPECT_EQ(common::Trim(ai.engine.OutPutFiltre[17]), "over there");
}

TEST_F(NetworkReplies, AnAllZeroCodeIsSentAsPositionEight) {
  Copier(2010, "dog", "");
  // The only link sits at node 8, so a reply proves that the substitute code reached the cell.
  EditCell(2010, [](CellRecord& c) { c.Node08ToCell = 2011; });
  Linked(2011, "bone", {});
  Input({{"dog", '%'}});
  NNECellNumbersAt1(ai);
  EXPECT_EQ(Cell(2010).OutputCode, "000000010");
  EXPECT_EQ(ai.engine.OutPutFiltre[17], "bone ");
}

TEST_F(NetworkReplies, NoWordOrAnEmptyReply) {
  Input({});
  NNECellNumbersAt1(ai);
  EXPECT_EQ(ai.engine.NoOutputList, "NNEC ");

  // The word has a cell this time, but none of its nodes has a link, so the reply stays empty.
  Copier(2010, "dog", "");
  Input({{"dog", '%'}});
  NNECellNumbersAt1(ai);
  EXPECT_TRUE(WasLogged("NNEC:RQ: 0  input word: dog, NNE output: NOTHING"));
  EXPECT_EQ(ai.engine.OutPutFiltre[17], "");
  // Still one entry: NNEC is listed when no cell is found, not when a found cell yields no words.
  EXPECT_EQ(ai.engine.NoOutputList, "NNEC ");
}

}  // namespace
