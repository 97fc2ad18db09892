/*
 * Checks how the letters of the sentence code steer SpecialSCFunctions, and what WSBOutput and
 * StoreNumbers leave behind. Most tests set the code, the input words and the input text by hand
 * and call the stage directly; the link and firewall tests send input through whole ticks instead,
 * to see what the engine does around the stage. Results are read back from the cells, above all
 * cell 928, which records the last cell function and whose field 1 decides the stage's result. The
 * cases of a test share one database, so later expectations often rest on what earlier ones
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

class SentenceCodeFunctionsTest : public EngineTest {
 protected:
  // Both numbers lie in the word cells, which FindCells searches from 2000 up to the last cell
  // named in cell 1.
  static constexpr std::int32_t kCat = 2050;
  static constexpr std::int32_t kAnimal = 2060;
  Engine& en = ai.engine;

  void SetUp() override {
    EngineTest::SetUp();
    PutWord(kCat, "cat", 2);
    PutWord(kAnimal, "animal", 2);
    // RunCellFunction returns field 1, and 1 lets the input go on. Field 8 opens the sentence
    // ChangeSensorWord says, though a cell function overwrites it with its right-hand word.
    EditCell(928, [](CellRecord& c) {
      c.Translation1 = 1;
      c.Translation8 = "I changed";
    });
  }

  // One input word without a cell.
  std::int32_t RunOn(const std::string& word) {
    // "B" at position 1 makes ChooseWords copy input word 1 into UDPBadWord, which is where
    // CellFunctions looks for an operator.
    en.SentenceCode = "B";
    en.InputWordCount = 1;
    en.InputWords[1] = word;
    en.AiInput = word;
    return SpecialSCFunctions(ai);
  }

  // Looks at the links one way only: a link from `to` back to `from` does not count.
  bool Linked(std::int32_t from, std::int32_t to) {
    const CellRecord& c = Cell(from);
    for (int k = 1; k <= 9; ++k)
      if (c.NodeToCell(k) == to) return true;
    return false;
  }
};

TEST_F(SentenceCodeFunctionsTest, TypedLinkIsAddedAndRemoved) {
  ai.shell.RQSlider[37] = 1;
  Type("cat>animal");
  Tick();
  Tick();
  EXPECT_TRUE(Linked(kCat, kAnimal));
  const CellRecord& f = Cell(928);
  EXPECT_EQ(f.Translation7.Str(), "cat");
  EXPECT_EQ(f.Translation8.Str(), "animal");
  EXPECT_EQ(f.Translation10.Str(), ">");
  EXPECT_EQ(f.Node01ToCell, kCat);
  EXPECT_EQ(f.Node02ToCell, kAnimal);
  EXPECT_TRUE(WasLogged("SSCF:       function: > cell numbers: 2050 2060"));

  // The status of a later stage shows whether the input went on after SpecialSCFunctions.
  auto ranOn = [&] {
    const auto status = Statuses();
    return std::find(status.begin(), status.end(), "Processing input...LookForPaterns...") != status.end();
  };
  EXPECT_TRUE(ranOn());

  // Field 1 of the function cell 0: the input ends after the stage.
  EditCell(928, [](CellRecord& c) { c.Translation1 = 0; });
  ClearTraces();
  Type("cat<animal");
  Tick();
  Tick();
  EXPECT_FALSE(Linked(kCat, kAnimal));
  EXPECT_EQ(Cell(928).Translation10.Str(), "<");
  EXPECT_FALSE(ranOn());
}

// ImmediateInput counts as input from outside, typed text does not. Only the firewall together
// with outside input is refused; either one alone lets the link be made.
TEST_F(SentenceCodeFunctionsTest, FirewallRefusesCellFunctionsFromOutsideInput) {
  ai.shell.RQSlider[37] = 1;
  const struct {
    std::uint8_t firewall;
    bool immediate;
    bool linked;
  } cases[] = {{1, true, false}, {0, true, true}, {1, false, true}};
  for (const auto& c : cases) {
    ai.shell.Firewall = c.firewall;
    if (c.immediate) {
      ai.engine.ImmediateInput = "cat>animal";
    } else {
      Type("cat>animal");
      Tick();
    }
    Tick();
    EXPECT_EQ(Linked(kCat, kAnimal), c.linked) << int(c.firewall) << c.immediate;
    EXPECT_EQ(WasLogged("SSCF:       firewall refused cell function from outside input: cat>animal"), !c.linked);
    // Undo the link, then clear the log for the next case.
    Type("cat<animal");
    // The undo is typed, so it works even while the firewall is on.
    Tick();
    Tick();
    // A scroll line equal to the last one is not scrolled again, so the remembered line is cleared
    // along with the log.
    ai.shell.PreviousScroleLine.clear();
    ClearTraces();
  }
}

TEST_F(SentenceCodeFunctionsTest, SwapRenameAndTheFunctionCellsResult) {
  PutWord(2070, "dog", 2);
  EditCell(2070, [](CellRecord& c) { c.Translation8 = "barks"; });
  EXPECT_EQ(RunOn("cat%3ddog"), 1);
  // The swap exchanges whole cells by way of cell 1618, so "barks" moves along with "dog" and cell
  // 2050 is the dog from here on.
  EXPECT_EQ(Cell(kCat).Translation6.Str(), "dog");
  EXPECT_EQ(Cell(kCat).Translation8.Str(), "barks");
  EXPECT_EQ(Cell(2070).Translation6.Str(), "cat");
  EXPECT_TRUE(WasLogged("SWOP:       code removed, input changed to: cat=dog"));
  EXPECT_EQ(en.AiInput, "cat dog");
  EXPECT_EQ(en.UDPBadWord, "");

  EXPECT_EQ(RunOn("animal^beast"), 1);
  EXPECT_EQ(Cell(kAnimal).Translation6.Str(), "beast");
  // Field 11 holds the right-hand word only when it has no cell of its own, as here, where the
  // rename takes place.
  EXPECT_EQ(Cell(928).Translation11.Str(), "beast");
  EXPECT_EQ(Cell(928).Node02ToCell, 0);

  // The new word is a cell already: nothing changes, but the attempt is kept.
  EditCell(928, [](CellRecord& c) { c.Translation1 = 0; });
  EXPECT_EQ(RunOn("beast^dog"), 0);
  EXPECT_EQ(Cell(kAnimal).Translation6.Str(), "beast");
  EXPECT_EQ(Cell(928).Node01ToCell, kAnimal);
  // "dog" is found in cell 2050 because of the swap above.
  EXPECT_EQ(Cell(928).Node02ToCell, kCat);

  // An unknown left word does nothing at all, nor does an operator with a
  // side missing.
  for (const char* text : {"unicorn>cat", "cat>", ">animal", "=", "%3d"}) {
    // Field 1 of cell 928 is still 0, so a result of 1 shows that the stage returned before
    // reading that cell.
    EXPECT_EQ(RunOn(text), 1) << text;
    EXPECT_EQ(Cell(928).Translation7.Str(), "beast") << text;
    EXPECT_FALSE(Linked(kCat, kAnimal)) << text;
  }
}

// When the previous output came from the sensor, ">" changes field 7 of a word cell instead of
// linking two cells. The result is 0 after a change and 1 when no cell holds the old word.
TEST_F(SentenceCodeFunctionsTest, AfterASensorWordTheSensorWordIsRenamed) {
  EditCell(kCat, [](CellRecord& c) { c.Translation7 = "red"; });
  en.PreviousOutputProcess = "WSB";
  EXPECT_EQ(RunOn("red>blue"), 0);
  EXPECT_EQ(Cell(kCat).Translation7.Str(), "blue");
  EXPECT_FALSE(Linked(kCat, kAnimal));
  EXPECT_EQ(en.ToPrint, "I changed red to blue");
  EXPECT_EQ(RunOn("green>blue"), 1);
}

// A type name adds its marker to the end of the line; the number is read from three characters
// after the first "4=", and the text is kept only up to there. "fish noun adv" becomes "fish noun
// adv4=24=5", which reads "24=" and gives 24. Without a marker the type is 0 and no space is
// added.
TEST_F(SentenceCodeFunctionsTest, DeclaredWordTypes) {
  const struct {
    const char* line;
    const char* word;
    std::int32_t type;
    const char* stored;
  } cases[] = {
      {"tiger is a noun", "tiger", 2, "tiger is a noun "},
      {"bird 4=40 flies", "bird", 40, "bird "},
      {"fish noun adv", "fish", 24, "fish noun adv "},
      {"mole is here", "mole", 0, "mole is here"},
  };
  for (const auto& c : cases) {
    en.SentenceCode = "BR#";
    en.PreviousBoxText = c.line;
    en.InputWords[1] = c.word;
    en.AiInput = c.line;
    SpecialSCFunctions(ai);
    // The next lines read TFFoundCell, which means something only if the word was found.
    ASSERT_EQ(LookInTFFor(ai, c.word, "test"), 1) << c.line;
    const CellRecord& cell = Cell(ai.bd.TFFoundCell);
    EXPECT_EQ(cell.Translation4, c.type) << c.line;
    EXPECT_EQ(cell.Translation12.Str(), c.stored) << c.line;
  }
}

// "A" beats "B" for UDPBadWord, while "B" beats "A" and "#" for the word to learn: "#AB" gives w2
// and w3. With "JI" the mood goes down and up again to 0, and the follow-up of "I" stays.
TEST_F(SentenceCodeFunctionsTest, CodeLettersChooseWordsAndMood) {
  EditCell(21, [](CellRecord& c) { c.Translation8 = "cheer up"; });
  EditCell(103, [](CellRecord& c) { c.Translation8 = "glad to hear"; });
  const struct {
    const char* code;
    const char* badWord;
    const char* newWord;
    const char* newCode;
    std::int32_t weight;
    const char* followUp;
  } cases[] = {
      {"#AB", "w2", "w3", "B", 0, ""},
      {"A#", "w1", "w1", "A", 0, ""},
      {"#J", "", "w1", "#", -1, "cheer up"},
      {"JI", "", "", "", 0, "glad to hear"},
  };
  for (int k = 1; k <= 3; ++k) en.InputWords[k] = "w" + std::to_string(k);
  en.AiInput = "w1 w2 w3";
  for (const auto& c : cases) {
    en.SentenceCode = c.code;
    en.UDPBadWord.clear();
    // ChooseWords keeps a word that is already waiting, so without this the first case's word
    // would remain.
    ai.gen.NewTFWord.clear();
    ai.gen.NewTFWordCode.clear();
    en.RQWeight = 0;
    en.PendingFollowUp.clear();
    SpecialSCFunctions(ai);
    EXPECT_EQ(en.UDPBadWord, c.badWord) << c.code;
    EXPECT_EQ(ai.gen.NewTFWord, c.newWord) << c.code;
    EXPECT_EQ(ai.gen.NewTFWordCode, c.newCode) << c.code;
    EXPECT_EQ(en.RQWeight, c.weight) << c.code;
    EXPECT_EQ(en.PendingFollowUp, c.followUp) << c.code;
  }
}

// The word asked about is the third, or the fourth when the code has "8" in third place or the
// third word is shorter than two letters. A lone word gets half the quality: 7 / 2 = 3.
TEST_F(SentenceCodeFunctionsTest, QuestionsAboutAWordGiveItsDetail) {
  EditCell(kCat, [](CellRecord& c) { c.Translation12 = "a small furry animal"; });
  ai.shell.RQSlider[11] = 7;
  const struct {
    const char* code;
    const char* input;
    std::vector<std::string> words;
    std::int32_t rq;
  } cases[] = {
      {"ER%", "what is cat", {"what", "is", "cat"}, 7},
      {"ER8%", "what is a cat", {"what", "is", "a", "cat"}, 7},
      {"%", "cat", {"cat"}, 3},
  };
  for (const auto& c : cases) {
    en.SentenceCode = c.code;
    en.AiInput = c.input;
    for (size_t k = 0; k < c.words.size(); ++k) en.InputWords[k + 1] = c.words[k];
    en.ToPrint.clear();
    SpecialSCFunctions(ai);
    EXPECT_EQ(en.ToPrint, "a small furry animal") << c.input;
    EXPECT_EQ(en.ReplyQuality, c.rq) << c.input;
  }
}

TEST_F(SentenceCodeFunctionsTest, SensorWordAndNumbers) {
  ai.shell.RQSlider[30] = 6;
  ai.senses.WSBText = "light";
  // The same text twice: new the first time, then a repeat at half quality, 6 / 2.
  for (std::int32_t rq : {6, 3}) {
    WSBOutput(ai);
    EXPECT_EQ(en.ToPrint, "light");
    EXPECT_EQ(en.ReplyQuality, rq);
  }

  en.InputNumbers[2] = 5;
  en.InputNumbers[3] = 7;
  StoreNumbers(ai);
  // Num puts a space before the number, and the stored text keeps it.
  EXPECT_EQ(Cell(818).Translation7.Str(), " 5");
  EXPECT_EQ(Cell(818).Translation8.Str(), " 7");
  EXPECT_EQ(en.InputNumbers[2], 0);
  EXPECT_TRUE(WasLogged("NUMBERS:    5 7"));
}
