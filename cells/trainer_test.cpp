// The genetic trainer, its training files and the start-up set-up of the
// default training file and the template cells.
#include <cerrno>
#include <filesystem>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

// Drives the trainer end to end against real files below the test folder, with fake windows and a
// seeded random source. A test writes pairs into the weights folder, names the file in
// ai.cells.NNTrainFile, sets the generation limit as text and starts a training; it then reads the
// result from the state in ai.cells and from the message boxes recorded. That state outlives a
// call, so a test that trains twice has to set the seed, the file name or the recorded boxes again
// before the second run.
class TrainerTest : public CellsTest {
 protected:
  // The base set-up comes first, because the lines after it write into the ai and t it prepares.
  // The fixed seed makes each test draw the same random numbers on every run, and a test may lower
  // the limit of 60 afterwards.
  void SetUp() override {
    CellsTest::SetUp();
    ai.shell.MessageBoxOn = 1;
    ai.shell.MaxGenerationsText = "60";
    t.mem.random.Seed(7);
  }

  // The ASSERT here leaves only this helper: a failed write marks the test as failed, but the test
  // body still goes on.
  void WriteTraining(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::WriteLines(t.Path("weights/" + name), lines));
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : t.mem.ui.messageBoxes) texts.push_back(box.title + ": " + box.text);
    return texts;
  }

  // The value Next() must give for Between(low, high) to give v.
  static double Pick(int v, int low, int high) { return (v - low + 0.5) / (high - low + 1); }

  // The output digits of the working network for an input code.
  std::string Run(const std::string& input) {
    // Nodes count from 1 and characters from 0, hence k - 1. The input must have at least nine
    // digits, as its length is not checked.
    for (int k = 1; k <= 9; ++k) ai.cells.NNWorkNet.layer[1][k].value = input[k - 1] - '0';
    NNForward(ai);
    std::string out;
    for (int n = 1; n <= 9; ++n) out += static_cast<char>('0' + ai.cells.NNWorkNet.layer[3][n].value);
    return out;
  }

  bool SameWeights(const NNNet& a, const NNNet& b) {
    // Only the layers 2 and 3 are compared, by exact equality: copied or identically trained
    // networks must match to the last bit, so no tolerance is wanted.
    for (int layer = 2; layer <= 3; ++layer)
      for (int n = 1; n <= 9; ++n)
        if (a.layer[layer][n].w != b.layer[layer][n].w) return false;
    return true;
  }
};

TEST_F(TrainerTest, OnePairIsLearntOrTheTrainingStopsPastTheGenerationLimit) {
  WriteTraining("one.nnt", {"110000000:001100000"});
  ai.cells.NNTrainFile = "one.nnt";
  OpenEditor();
  NNTrain(ai);
  // A reference, not a copy: after the second training below it shows the new run's figures, which
  // is why firstScore is copied out before that run.
  const NNScoreRecord& score = ai.cells.NNScore;
  EXPECT_EQ(score.MaxScore, 9);
  EXPECT_EQ(ai.cells.NNTrainStop, 1);
  EXPECT_EQ(ai.cells.NNTrainBusy, 0);
  EXPECT_EQ(Editor(212), "TRAIN");
  // Whether the seed finds a perfect network is left open. A score of 9 means all nine output
  // digits of the one pair are right; otherwise the run must have used up its limit, 60 + 1 = 61
  // generations.
  if (score.BestScore == 9) {
    EXPECT_LE(score.Generations, 61);
    EXPECT_EQ(Run("110000000"), "001100000");
  } else {
    EXPECT_EQ(score.Generations, 61);
  }
  EXPECT_TRUE(Messages().empty());

  // The same seed trains the same network.
  const NNNet first = ai.cells.NNWorkNet;
  const NNScoreRecord firstScore = score;
  // The first training has used up numbers from the sequence, so without this the second would
  // start from other networks.
  t.mem.random.Seed(7);
  NNTrain(ai);
  EXPECT_TRUE(SameWeights(first, ai.cells.NNWorkNet));
  EXPECT_EQ(firstScore.Generations, score.Generations);
}

// Zeros in give zeros out, so "111111111" can never be reached.
TEST_F(TrainerTest, TheGenerationLimitIsPassedByOne) {
  WriteTraining("never.nnt", {"000000000:111111111"});
  // Each entry is a limit text and the generations expected. The run stops once the count exceeds
  // the limit, so "3" ends at 4; "lots" is no number and acts as 0, which still lets one
  // generation run.
  const std::pair<const char*, int> limits[] = {{"60", 61}, {"3", 4}, {"", 1}, {"lots", 1}};
  for (const auto& [limit, generations] : limits) {
    ai.cells.NNTrainFile = "never.nnt";
    ai.shell.MaxGenerationsText = limit;
    NNTrain(ai);
    EXPECT_EQ(ai.cells.NNScore.Generations, generations) << limit;
    EXPECT_EQ(ai.cells.NNScore.BestScore, 0) << limit;
  }
}

TEST_F(TrainerTest, FormatErrorsAreReportedAndThePairsUsedAsRead) {
  WriteTraining("bad.nnt", {"110000000", "", "11000000:001100000", "110000000:0011"});
  ai.cells.NNTrainFile = "bad.nnt";
  // A limit of 0 keeps the run to one generation, enough here since only the pairs and the
  // messages are checked.
  ai.shell.MaxGenerationsText = "0";
  train_net(ai);
  const std::string tail = "\r\nUnable to train Neural Net";
  const std::string head = "Error...train_net: Incorrect training file format. ";
  // The order matters: the missing colon is reported while reading, then the lengths are checked
  // pair by pair. The line without a colon is reported twice, because its digits land in the
  // output and leave the input short.
  EXPECT_EQ(Messages(), (std::vector<std::string>{head + "Missing ':' on line 1" + tail,
                                                  head + "Stack size/Input string mismatch" + tail,
                                                  head + "Stack size/Input string mismatch" + tail,
                                                  head + "Stack size/Output string mismatch" + tail}));
  const auto& pairs = ai.cells.NNTrainingPairs;
  // Slot 0 of the inputs holds the number of pairs as text with a leading blank. The pairs start
  // at slot 1, with inputs in pairs[0] and outputs in pairs[1].
  EXPECT_EQ(pairs[0][0], " 3");
  EXPECT_EQ(pairs[0][1], "");
  EXPECT_EQ(pairs[1][1], "110000000");
  EXPECT_EQ(pairs[0][2], "11000000");
  EXPECT_EQ(pairs[1][3], "0011");
  // Faulty pairs still count towards the maximum: 3 pairs of 9 digits make 27.
  EXPECT_EQ(ai.cells.NNScore.MaxScore, 27);
}

TEST_F(TrainerTest, AFileThatCannotBeOpenedGivesNoPairs) {
  ai.cells.NNTrainFile = "missing.nnt";
  train_net(ai);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Error...train_net: Cannot open training file: missing.nnt\r\nUnable to train Neural Net"}));
  EXPECT_EQ(ai.cells.NNTrainingPairs[0][0], " 0");
}

// With no pairs every network scores the maximum, 0: one generation, and the
// ranking of equal scores puts network 99 first and 90 tenth.
TEST_F(TrainerTest, NoPairsEndTheTrainingAfterOneGeneration) {
  WriteTraining("empty.nnt", {""});
  ai.cells.NNTrainFile = "empty.nnt";
  train_net(ai);
  EXPECT_EQ(ai.cells.NNScore.Generations, 1);
  EXPECT_EQ(ai.cells.NNTrainStop, 1);
  const auto& population = ai.cells.NNPopulation;
  // The best networks are copied to the front in rank order, so slot 1 equals 99, slot 2 equals 98
  // and slot 9 equals 91.
  for (int r = 1; r <= 9; ++r) EXPECT_TRUE(SameWeights(population[r], population[100 - r])) << r;
  EXPECT_TRUE(SameWeights(population[10], population[90]));
  EXPECT_TRUE(SameWeights(ai.cells.NNWorkNet, population[99]));
}

TEST_F(TrainerTest, BreedingCutsNodeByNodeAndMayMutateOneWeightABlock) {
  auto& population = ai.cells.NNPopulation;
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n)
      for (int k = 1; k <= 9; ++k) {
        // Each parent has one value throughout, so a child's weight tells which parent it came
        // from.
        population[1].layer[layer][n].w[k] = 1.0f;
        population[2].layer[layer][n].w[k] = 2.0f;
      }
  // Cut 11: weights 1 to 10, node 1's hidden block and the first of its
  // output block, come from parent 1. The first block also mutates w[5].
  auto& forced = t.mem.random.forced;
  // The draws are used in this order: the cut, the first block's mutation roll (0 mutates), the
  // weight to change, and its new value, where 0.75 becomes 0.5. Pick aims at the middle of a
  // number's share: for the cut, (11 - 2 + 0.5) / 242 is about 0.039, which scales back to 9.5 and
  // so to 11.
  forced = {Pick(11, 2, 243), Pick(0, 0, 6), Pick(5, 1, 9), 0.75};
  // Nine nodes with a hidden and an output block each make 18 blocks. The other 17 take one roll
  // each, and a 3 leaves the block unmutated.
  for (int block = 2; block <= 18; ++block) forced.push_back(Pick(3, 0, 6));
  // The result is the slot after the child just written, ready for the next one.
  EXPECT_EQ(NNBreed(ai, 1, 2, 11), 12);
  const NNNet& child = population[11];
  EXPECT_EQ(child.layer[2][1].w[1], 1.0f);
  EXPECT_EQ(child.layer[2][1].w[5], 0.5f);
  EXPECT_EQ(child.layer[2][1].w[9], 1.0f);
  EXPECT_EQ(child.layer[3][1].w[1], 1.0f);
  EXPECT_EQ(child.layer[3][1].w[2], 2.0f);
  EXPECT_EQ(child.layer[2][2].w[1], 2.0f);
  // An empty queue shows that breeding took all 21 forced draws; a skipped roll would leave some
  // behind.
  EXPECT_TRUE(forced.empty());
}

TEST_F(TrainerTest, TheDefaultFileBecomesTheEditorCellsOwn) {
  WriteTraining("defalt.nnt", {"111000111:000111000"});
  Put(2005, [](CellRecord&) {});
  ai.bd.BrainEditorCell = 2005;
  ai.cells.NNTrainFile = "";
  ai.shell.MaxGenerationsText = "0";
  train_net(ai);
  EXPECT_EQ(ai.cells.NNTrainFile, "2005.nnt");
  EXPECT_EQ(Get(2005).WeightsFile, "2005.nnt");
  std::vector<std::string> lines;
  ASSERT_TRUE(common::ReadLines(t.Path("weights/2005.nnt"), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"111000111:000111000"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"Train network: Defalt file change"});
  // This training still read the default file.
  EXPECT_EQ(ai.cells.NNTrainingPairs[1][1], "000111000");

  // An existing file of the cell is kept; the template cell keeps the default.
  WriteTraining("2005.nnt", {"000000001:000000001"});
  // The first training changed the name to the cell's own file, so the default has to be named
  // again to reach the same branch.
  ai.cells.NNTrainFile = "defalt.nnt";
  train_net(ai);
  ASSERT_TRUE(common::ReadLines(t.Path("weights/2005.nnt"), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"000000001:000000001"});
  ai.bd.BrainEditorCell = 1501;
  ai.cells.NNTrainFile = "defalt.nnt";
  train_net(ai);
  EXPECT_EQ(ai.cells.NNTrainFile, "defalt.nnt");
}

// A training asked for while one runs (from a window message handled
// between generations) is refused; the running one goes on.
TEST_F(TrainerTest, ASecondTrainingIsRefusedWhileOneRuns) {
  WriteTraining("never.nnt", {"000000000:111111111"});
  ai.cells.NNTrainFile = "never.nnt";
  ai.shell.MaxGenerationsText = "3";
  int nested = 0;
  std::int32_t generationsSeen = -1;
  plat::WindowDesc desc;
  desc.caption = "w";
  // The callback holds references to locals of this test, which is sound because the messages are
  // handled inside the NNTrain call below. Events other than the private one are not counted.
  const plat::WindowId w = t.mem.ui.CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) {
    if (e.kind != plat::EventKind::Private) return std::intptr_t{0};
    ++nested;
    generationsSeen = ai.cells.NNScore.Generations;
    NNTrain(ai);
    EXPECT_EQ(ai.cells.NNScore.Generations, generationsSeen);
    EXPECT_EQ(ai.cells.NNTrainStop, 0);
    return std::intptr_t{0};
  });
  // Posted before the training starts, so it waits in the queue until the trainer lets messages
  // run after its first generation.
  t.mem.ui.PostPrivate(w, 1, 0, 0);
  NNTrain(ai);
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(common::Contains(ai.log.ScroleLine, "a training is running already")) << ai.log.ScroleLine;
  EXPECT_EQ(generationsSeen, 1);
  // The limit of 3 still gives 4 generations, so the refused call neither shortened nor restarted
  // the running one.
  EXPECT_EQ(ai.cells.NNScore.Generations, 4);
  EXPECT_EQ(ai.cells.NNTrainBusy, 0);
}

TEST_F(TrainerTest, EscapeEndsTheTrainingAtTheEndOfAGeneration) {
  WriteTraining("never.nnt", {"000000000:111111111"});
  ai.cells.NNTrainFile = "never.nnt";
  ai.cells.NNWindowOpen = 1;
  NNWindowCreate(ai);
  plat::Event esc;
  esc.kind = plat::EventKind::KeyDown;
  esc.id = 27;
  // The key is already waiting when the training starts, yet the first generation is completed
  // before it takes effect; the limit of 60 would have allowed 61.
  t.mem.ui.Post(ai.cells.NNWin, esc);
  NNTrain(ai);
  EXPECT_EQ(ai.cells.NNScore.Generations, 1);
  EXPECT_EQ(ai.cells.NNEscape, 1);
}

TEST_F(TrainerTest, TrainFromFileNeedsAFileThatOpens) {
  ai.kw.SendToCreateAReply02 = "nope.nnt";
  NNTrainFromFile(ai);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Message: Unable to open training data \r\nnope.nnt"});
  EXPECT_EQ(ai.cells.NNScore.Generations, 0);

  WriteTraining("yes.nnt", {"100000000:100000000"});
  ai.kw.SendToCreateAReply02 = "yes.nnt";
  NNTrainFromFile(ai);
  EXPECT_EQ(ai.cells.NNTrainFile, "yes.nnt");
  EXPECT_EQ(ai.cells.NNScore.MaxScore, 9);
  // A perfect network may turn up in any generation, the first included, so only a lower bound is
  // certain.
  EXPECT_GE(ai.cells.NNScore.Generations, 1);
}

TEST_F(TrainerTest, AFreshStartFolderGetsTheDefaultFileAndTheTemplateCells) {
  std::filesystem::remove_all(t.Path("weights"));  // not there before the first start
  OpenEditor();
  ai.cells.NNWindowOpen = 1;
  NNWindowCreate(ai);
  NNESetup(ai);
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/defalt.nnt"), bytes));
  EXPECT_EQ(bytes, "\r\n");
  const CellRecord template1501 = Get(1501);
  EXPECT_EQ(template1501.WeightsFile, "defalt.nnt");
  EXPECT_EQ(template1501.Translation6, "defalt");
  EXPECT_EQ(Editor(233), "Creating new NNE defalt training and weights files...");
  EXPECT_TRUE(Messages().empty());
  // Its weights are the trained network's.
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n)
      for (int k = 1; k <= 9; ++k)
        ASSERT_EQ(template1501.Weights[NNWeightEntry(layer, n, k)], ai.cells.NNWorkNet.layer[layer][n].w[k]);
  // Guards the comparison above, which would also hold if both sides were all zeros.
  EXPECT_NE(template1501.Weights[1], 0.0f);

  // The two template cells may differ in Translation6 alone. Comparing the encoded records covers
  // the remaining stored fields without listing them.
  CellRecord expected = template1501;
  expected.Translation6 = "";
  unsigned char want[cellfmt::kRecordSize], got[cellfmt::kRecordSize];
  EncodeCell(expected, want);
  EncodeCell(Get(1502), got);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(want), sizeof want),
            std::string(reinterpret_cast<char*>(got), sizeof got));

  // The next start finds the file.
  NNESetup(ai);
  EXPECT_EQ(Editor(233), "Defalt NNE file exists");
  EXPECT_EQ(ai.bd.BrainEditorCell, 1501);
}

// The trainer's files are written as every training file is (through the
// file system's seam, whole): one that can't be written is said, and the
// editor's cell then keeps the default file rather than name a missing one.
TEST_F(TrainerTest, TheTrainersFilesThatCanNotBeWrittenAreSaid) {
  WriteTraining("defalt.nnt", {"111000111:000111000"});
  Put(2005, [](CellRecord&) {});
  ai.bd.BrainEditorCell = 2005;
  ai.cells.NNTrainFile = "";
  ai.shell.MaxGenerationsText = "0";
  // The hook returns the error a call should fail with, or 0 to let it through. It matches part of
  // the path, so a working name such as 2005.nnt.new is caught as well.
  t.mem.files.FailWhen([](plat::FileCall call, const std::string& path) {
    return call == plat::FileCall::Open && path.find("2005.nnt") != std::string::npos ? ENOSPC : 0;
  });
  train_net(ai);
  t.mem.files.FailWhen(nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Train network: Can't write " + t.Path("weights/2005.nnt")});
  EXPECT_FALSE(common::FileExists(t.Path("weights/2005.nnt")));
  EXPECT_EQ(ai.cells.NNTrainFile, "defalt.nnt");
  EXPECT_EQ(Get(2005).WeightsFile, "");
  EXPECT_EQ(ai.cells.NNTrainingPairs[1][1], "000111000");

  // The default file made at start-up.
  std::filesystem::remove(t.Path("weights/defalt.nnt"));
  // Boxes from the first half would otherwise come first, and messages[0] below has to be the
  // set-up's own.
  t.mem.ui.messageBoxes.clear();
  t.mem.files.FailWhen([](plat::FileCall call, const std::string& path) {
    return call == plat::FileCall::Open && path.find("defalt.nnt") != std::string::npos ? ENOSPC : 0;
  });
  NNESetup(ai);
  t.mem.files.FailWhen(nullptr);
  const std::vector<std::string> messages = Messages();
  // Only the first message is compared, so the list must not be empty before it is indexed.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], "Setup NNE: Unable to create defalt Training file: " + t.Path("weights/defalt.nnt") +
                             ", new weights folder created, restarting the Ai may solve this problem");
  EXPECT_FALSE(common::FileExists(t.Path("weights/defalt.nnt")));
}

TEST_F(TrainerTest, ADefaultFileThatCannotBeMadeIsReportedAndTheCellsStillWritten) {
  std::filesystem::remove_all(t.Path("weights"));
  // A plain file takes the folder's name, so neither the folder nor a file below it can be made.
  // The real folder has to be removed first, or this write would fail.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights"), "not a folder"));
  NNESetup(ai);
  const std::vector<std::string> messages = Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0], "Setup NNE: Unable to create defalt Training file: " + t.Path("weights/defalt.nnt") +
                             ", new weights folder created, restarting the Ai may solve this problem");
  EXPECT_EQ(Get(1501).WeightsFile, "defalt.nnt");
  EXPECT_EQ(Get(1502).WeightsFile, "defalt.nnt");
  EXPECT_EQ(Get(1502).Translation6, "");
}

}  // namespace
