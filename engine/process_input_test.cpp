// ProcessInput: the stage order seen through the status texts, the gates of
// the stages, the two early ends and the slots the engine's own stages fill.
#include <algorithm>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class StageOrder : public EngineTest {
 protected:
  void Run(const std::string& input, const std::string& caller = "Timer1") {
    en.AiInput = input;
    en.ToPrint = input;
    ClearTraces();
    ProcessInput(ai, caller);
  }
  // The stage names shown, in order ("Processing input..." + name + "..."),
  // without the steps the 6P stages show inside themselves.
  std::vector<std::string> Stages() {
    std::vector<std::string> names;
    const std::string head = "Processing input...";
    for (const std::string& s : Statuses()) {
      if (s.rfind(head, 0) != 0) continue;
      if (s.rfind(head + "6P learn...", 0) == 0) continue;
      if (s == head + "NNE6PFunctions..." || s == head + "NNE6PGotBoth..." || s == head + "NNE6PEnd...") continue;
      std::string name = s.substr(head.size());
      if (name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0) name.resize(name.size() - 3);
      names.push_back(name);
    }
    return names;
  }
  void AllSlidersOn() {
    for (int i = 1; i <= 38; ++i) ai.shell.RQSlider[i] = 1;
    ai.shell.LearnSwitch[10] = 1;
    ai.shell.LearnSwitch[11] = 1;
  }
  Engine& en = ai.engine;
};

const std::vector<std::string> kGeneratorStages = {
    "NNE6Process", "NNE6pWriteMatrixFile", "NNEProcess", "New6pMethod", "NNEBackward",
    "RiziroVuvazud", "NNECellNumbersAt1", "DID", "LearningEngram", "Face", ""};

std::vector<std::string> Join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(StageOrder, AllSlidersOffRunsOnlyTheUngatedStages) {
  Run("hello there");
  EXPECT_EQ(Stages(), Join({"", "DisectInput", "ConnectionsSetUp", "LookForPaterns", "Keywords", "SearchEngine"},
                           kGeneratorStages));
  EXPECT_EQ(en.NoOutputList, "");
  EXPECT_EQ(en.InputSentenceCode, "BB");
}

TEST_F(StageOrder, AllSlidersOnRunsEveryStageInOrder) {
  AllSlidersOn();
  Run("hello there");
  EXPECT_EQ(Stages(), Join({"", "DisectInput", "ConnectionsSetUp", "SentenceType", "SpecialSCFunctions",
                            "LookForPaterns", "TransInputUsingBrain", "Keywords", "ThirdPassTF", "RAS",
                            "SearchEngine", "ExpectedInput", "if8or9do10or11", "ScanDataStore",
                            "PattenRecognition", "SubjectFileRead", "Parameters", "WSB", "NNETFWordsFind"},
                           kGeneratorStages));
  // The input's words have no cells: no generator that needs a word cell
  // finds one, and the search page holds no connection word.
  EXPECT_EQ(en.NoOutputList, "ST QNV CON PR PAR 6P 6P2 NNEB DT NNEC DID ");
}

TEST_F(StageOrder, FunctionRQSkipsTheKeywordStage) {
  Run("hello", "functionrq");
  const auto stages = Stages();
  EXPECT_EQ(std::find(stages.begin(), stages.end(), "Keywords"), stages.end());
  EXPECT_NE(std::find(stages.begin(), stages.end(), "SearchEngine"), stages.end());
}

TEST_F(StageOrder, ModeSevenEndsAfterTheBrainStageOnlyWhileItIsOn) {
  EditCell(832, [](CellRecord& c) { c.Translation1 = 7; });
  ResetProcessMode(ai);
  ai.shell.RQSlider[14] = 1;
  en.OutPutFiltre[2] = "stale";
  Run("hello");
  EXPECT_EQ(Stages().back(), "TransInputUsingBrain");
  // The brain stage files what it finds in ToPrint, here the dissection's
  // scratch word.
  EXPECT_EQ(en.OutPutFiltre[2], "hello");

  ai.shell.RQSlider[14] = 0;
  Run("hello");
  EXPECT_EQ(Stages().back(), "");
  EXPECT_EQ(Stages().size(), 6 + kGeneratorStages.size());
}

TEST_F(StageOrder, RASRunsOnlyWithoutTheHoldAndParametersOnlyWithRAS) {
  ai.shell.RQSlider[21] = 1;
  ai.kw.RASHold = 1;
  Run("hello");
  auto stages = Stages();
  EXPECT_EQ(std::find(stages.begin(), stages.end(), "RAS"), stages.end());

  ai.shell.RQSlider[21] = 0;
  ai.shell.RQSlider[29] = 1;
  Run("hello");
  stages = Stages();
  EXPECT_EQ(std::find(stages.begin(), stages.end(), "Parameters"), stages.end());
  EXPECT_TRUE(WasLogged("PAR:        RQ slider 11 at zero to avoid DEP error PAR is bypassed"));

  en.PRWordAfterFlag = 1;
  ai.shell.RQSlider[21] = 1;
  Run("hello");
  stages = Stages();
  EXPECT_EQ(std::find(stages.begin(), stages.end(), "Parameters"), stages.end());
}

TEST_F(StageOrder, WSBStageWaitsForTheDXWindow) {
  ai.shell.RQSlider[30] = 1;
  Run("hello");
  const auto status = Statuses();
  EXPECT_NE(std::find(status.begin(), status.end(), "Processing input...WSB...Bypassed DX window closed...!"),
            status.end());
}

TEST_F(StageOrder, KeywordAnswerIsFiledAgainByTheActivateCellStage) {
  // With no stage clearing it, the dissection's scratch word reaches the
  // keyword stage as its answer.
  en.Field2ThreeCell = 2050;
  Run("switch lamp");
  EXPECT_EQ(en.OutPutFiltre[4], "lamp");
  EXPECT_EQ(en.OutPutFiltre[23], "lamp");
  EXPECT_TRUE(WasLogged("AC:  RQ: 0  cell: 2050, output: lamp"));
}

TEST_F(StageOrder, SlotsOfStagesThatFoundNothingAreWrittenEmpty) {
  ai.shell.RQSlider[14] = 1;
  ai.shell.RQSlider[16] = 1;
  ai.shell.RQSlider[18] = 1;
  for (int slot : {2, 5, 11}) {
    en.OutPutFiltre[slot] = "stale";
    en.OutPutRQ[slot] = 4;
  }
  Run("hello ");  // ends in a blank: the dissection leaves ToPrint empty
  for (int slot : {2, 5, 11}) {
    EXPECT_EQ(en.OutPutFiltre[slot], "") << slot;
  }
  EXPECT_EQ(en.OutPutRQ[5], 0);
  EXPECT_EQ(en.OutPutRQ[11], 0);
  EXPECT_EQ(en.NoOutputList, "PR ");
}

TEST_F(StageOrder, FaceStageActivatesTheFaceCell) {
  ai.senses.FaceOn = 1;
  Run("hello");
  EXPECT_EQ(ai.cells.ProcessCellNumber, 1177);
}

}  // namespace
