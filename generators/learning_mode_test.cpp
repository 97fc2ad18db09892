// The learning mode on small brains laid out by each test: the word
// question and its answers, the node-2 answer, the answer chains, and the
// engram's life from its creation to its activation, the last through typed
// inputs that go through the conversation stages.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

constexpr std::int32_t kCat = 2001, kDog = 2002, kBird = 2003, kFish = 2004;
constexpr std::int32_t kEngram = 2010;

class LearningMode : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CheckFix(ai, "startup");
    SetLastCell(kLastCell);
    ai.shell.LearnSwitch[11] = 1;
    ai.shell.RQSlider[12] = 6;
    PutWord(kCat, "cat", 2);
    PutWord(kDog, "dog", 2);
    PutWord(kBird, "bird", 2);
    PutWord(kFish, "fish", 2);
  }

  // The engram of "cat" with its node links.
  void Engram(std::int32_t n, std::vector<std::int32_t> nodes, const std::string& word = "LM_cat") {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      c.Translation4 = 132;
      for (size_t k = 0; k < nodes.size(); ++k) c.NodeToCell(static_cast<int>(k) + 1) = nodes[k];
    });
  }
  std::vector<std::int32_t> Nodes(std::int32_t n, int upTo = 9) {
    const CellRecord& c = Cell(n);
    std::vector<std::int32_t> nodes;
    for (int k = 1; k <= upTo; ++k) nodes.push_back(c.NodeToCell(k));
    return nodes;
  }
  void InputCells(std::vector<std::int32_t> cells) {
    auto& list = ai.gen.NNETFCells;
    list = {};
    list.Count = static_cast<std::int32_t>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) list.Entry[i + 1] = cells[i];
  }
  // The answer line as the intake hands it to LearningPutInTF.
  void Answer(const std::string& line) {
    ai.engine.RawInput = line;
    LearningPutInTF(ai);
  }
  // A line typed and taken by the main pass: one whole engine cycle.
  void Say(const std::string& line) {
    Type(line);
    Tick();
    Tick();
  }
  // The cell that holds the word, 0 when none.
  std::int32_t CellOf(const std::string& word) {
    return LookInTFFor(ai, word, "test") == 1 ? ai.bd.TFFoundCell : 0;
  }
};

TEST_F(LearningMode, ANumberBelow254IsTheWordTypeAnyOtherAnswerTheDescription) {
  struct Case {
    const char* answer;
    bool typed;  // taken as the word type
    std::int32_t type;
    const char* description;
  };
  const Case cases[] = {{"12", true, 12, ""},          {"12.5", true, 12, ""}, {"0.4", true, 0, ""},
                        {" 253.6", true, 254, ""},     {"254", false, 0, "254"}, {"0", false, 0, "0"},
                        {"a small animal", false, 0, "a small animal"}};
  for (const Case& c : cases) {
    PutWord(2050, "zork", 0);
    ai.gen.LearningQuestion = "zork";
    ClearTraces();
    ai.log.PreviousScroleLine.clear();
    Answer(c.answer);
    EXPECT_EQ(Cell(2050).Translation4, c.type) << c.answer;
    EXPECT_EQ(Cell(2050).Translation12, c.description) << c.answer;
    EXPECT_EQ(ai.gen.LearningQuestion, "") << c.answer;
    EXPECT_EQ(WasLogged("LM:         TF f4 updated with word type number for the word: zork"), c.typed) << c.answer;
  }
  EXPECT_EQ(ai.bd.BDLastEntry, kLastCell);
}

TEST_F(LearningMode, AWordWithADescriptionKeepsItAndAMissingWordIsAddedOrWaitedFor) {
  PutWord(2050, "zork", 0);
  EditCell(2050, [](CellRecord& c) { c.Translation12 = "known"; });
  ai.gen.LearningQuestion = "zork";
  Answer("something new");
  EXPECT_EQ(Cell(2050).Translation12, "known");
  EXPECT_EQ(ai.gen.LearningQuestion, "");

  // A number while the word has no cell: nothing stored, the question stays.
  ai.gen.LearningQuestion = "quux";
  Answer("7");
  EXPECT_EQ(ai.gen.LearningQuestion, "quux");
  EXPECT_EQ(ai.bd.BDLastEntry, kLastCell);
  // Any other text adds the word with it.
  Answer("a made-up word");
  EXPECT_EQ(ai.gen.LearningQuestion, "");
  ASSERT_EQ(CellOf("quux"), kLastCell + 1);
  EXPECT_EQ(Cell(kLastCell + 1).Translation12, "a made-up word");
  EXPECT_EQ(Cell(kLastCell + 1).Translation4, 0);
  EXPECT_TRUE(WasLogged("LM:         TF f12 updated with description for the word: quux"));
}

TEST_F(LearningMode, AnAnswerThatCantBeStoredIsNotReportedAsStored) {
  PutWord(2050, "zork", 0);
  // The database's cells from 2000 on lie past the cap.
  const int code = WithFilesCappedAt(1u << 20, [&] {
    ai.gen.LearningQuestion = "zork";
    Answer("12");
    const bool typeKept = Cell(2050).Translation4 == 0;
    const bool told = WasLogged("LM:         cell 2050 could not be written");
    const bool claimed = WasLogged("LM:         TF f4 updated with word type number for the word: zork");
    ai.gen.LearningQuestion = "quux";
    Answer("a made-up word");
    const bool notAdded = CellOf("quux") == 0 && WasLogged("LM:         the word could not be added: quux") &&
                          !WasLogged("LM:         TF f12 updated with description for the word: quux");
    return typeKept && told && !claimed && notAdded ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(LearningMode, TheNodeTwoAnswer) {
  Engram(kEngram, {kCat});
  // An answer of two words is dropped.
  ai.gen.LearningQuestion = "LMAdd_n2q";
  ai.gen.LearningQuestionCell = kEngram;
  Answer("  big dog ");
  EXPECT_TRUE(WasLogged("LM:  ADD:   space in input LM aborting..."));
  EXPECT_EQ(ai.gen.LearningQuestion, "");
  EXPECT_EQ(ai.gen.LearningQuestionCell, 0);
  EXPECT_EQ(Nodes(kEngram, 2), (std::vector<std::int32_t>{kCat, 0}));

  // A known word becomes node 2.
  ai.gen.LearningQuestion = "LMAdd_n2q";
  ai.gen.LearningQuestionCell = kEngram;
  Answer(" dog\t");
  EXPECT_EQ(Nodes(kEngram, 2), (std::vector<std::int32_t>{kCat, kDog}));
  EXPECT_TRUE(WasLogged("LM:  ADD:   Entry: 2010, node 2 changed to: 2002"));
  EXPECT_EQ(ai.gen.LearningQuestion, "");

  // An unknown word: the candidate says so, and the word is added with its
  // answer line as its description.
  EditCell(kEngram, [](CellRecord& c) { c.Node02ToCell = 0; });
  ai.gen.LearningQuestion = "LMAdd_n2q";
  ai.gen.LearningQuestionCell = kEngram;
  Answer("wombat ");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "word not found in data base abouting process");
  EXPECT_EQ(ai.engine.OutPutRQ[16], 6);
  EXPECT_TRUE(WasLogged("LM:  ADD:   word not found in TF LM aborting..."));
  ASSERT_EQ(CellOf("wombat"), kLastCell + 1);
  EXPECT_EQ(Cell(kLastCell + 1).Translation12, "wombat ");
  EXPECT_EQ(Nodes(kEngram, 2), (std::vector<std::int32_t>{kCat, 0}));
  EXPECT_EQ(ai.gen.LearningQuestion, "");
  EXPECT_EQ(ai.gen.LearningQuestionCell, 0);
}

TEST_F(LearningMode, TheNodeThreeAnswerChainsItsWordsWithoutDoublingNodeFour) {
  struct Case {
    std::int32_t birdNode4;
    std::int32_t birdNode3;
  };
  for (const Case& c : {Case{0, kFish}, Case{kFish, 0}}) {
    Engram(kEngram, {kCat, kDog});
    PutWord(kBird, "bird", 2);
    EditCell(kBird, [&](CellRecord& b) { b.Node04ToCell = c.birdNode4; });
    ai.gen.LearningQuestion = "LMAdd_n3q";
    ai.gen.LearningQuestionCell = kEngram;
    ClearTraces();
    // Typed: the state waits for the answer step of the conversation.
    Say("bird fish");
    EXPECT_EQ(Cell(kEngram).Node03ToCell, kBird);
    EXPECT_EQ(Cell(kBird).Node03ToCell, c.birdNode3);
    EXPECT_EQ(Cell(kFish).Node03ToCell, 0);
    EXPECT_TRUE(WasLogged("LM:  n3q:    2003+ 2003+ 2004"));
    EXPECT_EQ(ai.gen.LearningQuestion, "");
    EXPECT_EQ(ai.gen.LearningQuestionCell, 0);
  }
}

TEST_F(LearningMode, TheNodeSevenAnswerLinksNodeSevenAndFillsNodeOneOrTwo) {
  Engram(kEngram, {kCat, kDog, 0, 0, 0, 0, kBird});
  EditCell(kDog, [](CellRecord& c) { c.Node01ToCell = 77; });
  InputCells({kDog, kFish, kBird});
  ai.gen.LearningQuestion = "LMAdd_n7q";
  ai.gen.LearningQuestionCell = kEngram;
  LMAnswerN7q(ai);
  EXPECT_EQ(Cell(kEngram).Node07ToCell, kDog);
  EXPECT_EQ(Nodes(kDog, 7), (std::vector<std::int32_t>{77, kFish, 0, 0, 0, 0, kFish}));
  EXPECT_EQ(Nodes(kFish, 7), (std::vector<std::int32_t>{kBird, 0, 0, 0, 0, 0, kBird}));
  EXPECT_EQ(Nodes(kBird, 7), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(WasLogged("LM:  n7q:    2002+ 2002+ 2004+ 2003"));
  EXPECT_EQ(ai.gen.LearningQuestion, "");

  // Without its engram cell the state waits.
  ai.gen.LearningQuestion = "LMAdd_n7q";
  LMAnswerN7q(ai);
  EXPECT_EQ(ai.gen.LearningQuestion, "LMAdd_n7q");
}

TEST_F(LearningMode, AnEngramsLifeThroughTypedInputs) {
  PutWord(2005, "horse", 2);
  ai.gen.ParameterStates[1] = " cat ";
  const std::int32_t engram = kLastCell + 1;

  Say("dog");
  ASSERT_EQ(CellOf("LM_cat"), engram);
  EXPECT_EQ(Cell(engram).Translation4, 132);
  EXPECT_EQ(Nodes(engram), std::vector<std::int32_t>(9, 0));
  EXPECT_TRUE(WasLogged("LM:         Varable used, ParameterStates[1] value:  cat "));
  EXPECT_TRUE(WasLogged("LM:         Par: 2001"));

  Say("dog");
  EXPECT_EQ(Cell(engram).Node01ToCell, kCat);
  EXPECT_TRUE(WasLogged("LM:  ADD:   Entry: 2101 LM_cat, node 1 changed to: 2001"));
  EXPECT_EQ(CellOf("LM_cat"), engram);

  // Each meeting asks for the first empty node of 2, 3 and 4; the answer
  // fills it on the next input, which meets the engram again.
  Say("dog");
  EXPECT_TRUE(WasLogged("LM:  RQ: 6  give me another word to associate with cat"));
  EXPECT_EQ(ai.gen.LearningQuestion, "LMAdd_n2q");
  EXPECT_EQ(ai.gen.LearningQuestionCell, engram);
  Say("dog");
  EXPECT_TRUE(WasLogged("LM:  RQ: 6  how do you feel about cat"));
  EXPECT_EQ(ai.gen.LearningQuestion, "LMAdd_n3q");
  Say("bird fish");
  EXPECT_TRUE(WasLogged("LM:  RQ: 6  what more can you tell me about the words dog and cat"));
  EXPECT_EQ(ai.gen.LearningQuestion, "LMAdd_n4q");
  EXPECT_EQ(Nodes(engram, 4), (std::vector<std::int32_t>{kCat, kDog, kBird, 0}));
  EXPECT_EQ(Cell(kBird).Node03ToCell, kFish);

  // Complete: the engram acts, takes the input word it lacks and offers the
  // words it links.
  Say("fish horse");
  EXPECT_EQ(ai.gen.LearningQuestion, "");
  EXPECT_TRUE(WasLogged("LM:         LM found in TF activating NNE cell: 2101"));
  EXPECT_EQ(Nodes(engram, 5), (std::vector<std::int32_t>{kCat, kDog, kBird, kFish, 2005}));
  // Each empty node takes a place of the list, 0 when it ran short.
  EXPECT_TRUE(WasLogged("LM:  FN:    Fill Nodes 2005 0 0 0 0 0"));
  EXPECT_TRUE(WasLogged("LM:  RQ: 6  horse fish bird dog cat"));
}

TEST_F(LearningMode, TheLowestEngramThatAddsOrMatchesActs) {
  ai.gen.ParameterStates[1] = "cat";
  // Node 1 links another cell: passed over.
  Engram(2020, {kDog});
  Engram(2021, {kCat});
  Engram(2022, {kCat});
  LearningEngram(ai);
  EXPECT_EQ(ai.gen.LearningQuestionCell, 2021);
  EXPECT_EQ(ai.gen.LearningQuestion, "LMAdd_n2q");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "give me another word to associate with cat");
  EXPECT_EQ(ai.engine.OutPutRQ[16], 6);
  EXPECT_EQ(ai.bd.BDLastEntry, kLastCell);

  // Node 1 empty and node 2 already the word: written as it was, an ADD all the same.
  ai.gen.LearningQuestion.clear();
  Engram(2019, {0, kCat});
  ClearTraces();
  LearningEngram(ai);
  EXPECT_EQ(Nodes(2019, 2), (std::vector<std::int32_t>{0, kCat}));
  EXPECT_TRUE(WasLogged("LM:  ADD:   Entry: 2019 LM_cat, node 1 changed to: 2001"));
  EXPECT_EQ(ai.gen.LearningQuestion, "");

  // A word without a cell: no engram.
  ai.gen.ParameterStates[1] = "";
  ai.gen.FocusWord = "unicorn";
  ClearTraces();
  LearningEngram(ai);
  EXPECT_TRUE(WasLogged("LM:         Varable used, FocusWord value: unicorn"));
  EXPECT_TRUE(WasLogged("LM:         Par01: NO unicorn, "));
  EXPECT_EQ(CellOf("LM_unicorn"), 0);
}

TEST_F(LearningMode, RepeatedLinksAreClearedAboveTheLowestNode) {
  Engram(kEngram, {5, 7, 5, 0, 7, 9});
  ai.engine.MiscInt = kEngram;
  NNECleanNodes(ai);
  EXPECT_EQ(Nodes(kEngram), (std::vector<std::int32_t>{5, 7, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(Logged(), (std::vector<std::string>{"LM:         repeat found setting to 0 node: 5",
                                                "LM:         repeat found setting to 0 node: 3"}));
}

TEST_F(LearningMode, FillNodesTakesTheLastInputCellsItDoesNotLink) {
  struct Case {
    std::vector<std::int32_t> input;
    std::vector<std::int32_t> nodes;
    const char* line;
  };
  std::vector<std::int32_t> many;
  for (std::int32_t n = 3001; n <= 3025; ++n) many.push_back(n);
  const Case cases[] = {
      {many, {1, 2, 3, 4, 3025, 3024, 3023, 3022, 3021}, "LM:  FN:    Fill Nodes 3025 3024 3023 3022 3021 3020"},
      {{3, 7, 8}, {1, 2, 3, 4, 8, 7, 0, 0, 0}, "LM:  FN:    Fill Nodes 8 7 0 0 0 0"},
  };
  for (const Case& c : cases) {
    Engram(kEngram, {1, 2, 3, 4});
    InputCells(c.input);
    ClearTraces();
    FillNodes(ai, kEngram);
    EXPECT_EQ(Nodes(kEngram), c.nodes) << c.line;
    EXPECT_TRUE(WasLogged(c.line)) << c.line;
  }
}

TEST_F(LearningMode, LMWordsSkipsAWordContainedInAnEarlierOne) {
  PutWord(2030, "cats", 2);
  struct Case {
    std::vector<std::int32_t> nodes;
    const char* words;
  };
  const Case cases[] = {{{0, 0, 0, 0, 0, 0, 0, kCat, 2030}, " cats"},
                        {{0, 0, 0, 0, 0, 0, 0, 2030, kCat}, " cat cats"}};
  InputCells({});
  for (const Case& c : cases) {
    Engram(kEngram, c.nodes);
    LMWords(ai, kEngram);
    EXPECT_EQ(ai.engine.ToPrint, c.words);
  }
}

TEST_F(LearningMode, AfterAChainedActivationTheEngramIsFilled) {
  Engram(kEngram, {kCat, kDog, kBird, kFish});
  EditCell(kEngram, [](CellRecord& c) { c.WeightsMiscVar04 = "<activate cell:2060>"; });
  PutWord(2060, "elsewhere", 2);
  ai.gen.ParameterStates[1] = "cat";
  InputCells({kCat, 2030});
  LearningEngram(ai);
  EXPECT_EQ(Nodes(kEngram, 5), (std::vector<std::int32_t>{kCat, kDog, kBird, kFish, 2030}));
  EXPECT_EQ(Nodes(2060), std::vector<std::int32_t>(9, 0));
}

}  // namespace
