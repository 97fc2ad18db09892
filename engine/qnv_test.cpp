// The QNV answer from the input's noun and verb, in the stage order and on
// the keyword path.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class QNV : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[14] = 5;
    ai.shell.RQSlider[15] = 6;
    Noun(2001, "bird", "wing beak worm");
    Noun(2002, "wing", "feathers fly");
    Noun(2003, "beak", "hard");
    PutWord(2004, "fly", 4);
    PutWord(2005, "worm");  // no noun: adds nothing
  }

  void Noun(std::int32_t n, const std::string& word, const std::string& detail) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation6 = word;
      c.Translation4 = 2;
      c.Translation12 = detail;
    });
  }

  Engine& en = ai.engine;
};

TEST_F(QNV, QuestionIsAnsweredFromTheNounCellsDetail) {
  en.AiInput = en.ToPrint = "can bird fly";
  ProcessInput(ai, "Timer1");
  EXPECT_EQ(en.OutPutFiltre[18], "bird fly wing beak ");
  EXPECT_EQ(en.OutPutRQ[18], 6);
  EXPECT_TRUE(WasLogged("QNV: RQ: 6  bird fly wing beak "));
  EXPECT_EQ(en.QNVAnswered, 1);
  // The detail word that mentions the verb becomes the noun.
  EXPECT_EQ(en.NounWords[0], "wing");
  EXPECT_EQ(en.NounWords[1], " 2002");
}

TEST_F(QNV, NoAnswerWithoutAVerb) {
  en.AiInput = en.ToPrint = "bird";
  ProcessInput(ai, "Timer1");
  EXPECT_EQ(en.OutPutFiltre[18], "");
  EXPECT_EQ(en.NoOutputList, "QNV ");
}

TEST_F(QNV, NounWithAnEmptyDetailAnswersWithTheNounAlone) {
  Noun(2001, "bird", "");
  en.AiInput = en.ToPrint = "bird fly";
  ProcessInput(ai, "Timer1");
  EXPECT_EQ(en.OutPutFiltre[18], "bird ");
}

// The keyword looks the noun up for its own text; the cell number the BD
// stage left belongs to another input.
TEST_F(QNV, KeywordPathLooksTheNounUpForItsText) {
  en.NounWords[1] = " 2003";  // left by an earlier input
  en.NounWords[0].clear();
  en.VerbWords[0].clear();
  en.STSubjectWord = "bird";
  en.OVWord = "fly";
  en.ToPrint = "tell me";
  FunctionQNV(ai);
  EXPECT_EQ(en.ToPrint, "bird fly wing beak ");
}

}  // namespace
