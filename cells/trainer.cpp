// The genetic trainer: it fits the working network to a training file of
// code pairs with a population of 100 networks, and leaves the best one in
// the working network.
//
// Training file (".nnt", in the folder "weights"): one pair a line, nine
// input digits, ":" and the nine output digits wanted ("110000000:001100000").
// Empty lines are skipped; every other line is a pair, malformed or not.
#include <algorithm>
#include <functional>
#include <mutex>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace cells;

namespace {

constexpr int kMaxPairs = 100;
constexpr int kParents = 10;
constexpr int kPopulation = 100;
constexpr size_t kLineMax = 255;

void CopyWeights(const NNNet& from, NNNet& to) {
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n) to.layer[layer][n].w = from.layer[layer][n].w;
}

float RandomWeight(Mind& ai) { return static_cast<float>(-1.0 + 2.0 * ai.os.random.Next()); }

// The default-file rule: training the default file for a cell the editor
// shows gives that cell a training file of its own, a copy of the default.
void GiveCellItsOwnFile(Mind& ai, const std::string& path) {
  const std::string cell = common::BareNum(ai.bd.BrainEditorCell);
  if (!common::Contains(ai.cells.NNTrainFile, "defalt") || cell == "1501" || cell == "0") return;
  const std::string own = WeightsPath(ai, cell + ".nnt");
  // A cell never names a file that could not be made: it keeps the default.
  if (!common::FileExists(own) && !CopyTrainingFile(ai, path, own)) {
    ShowMessage(ai, "Can't write " + own, "Train network");
    return;
  }
  ai.cells.NNTrainFile = cell + ".nnt";
  ReadCell(ai, ai.bd.BrainEditorCell);
  ai.bd.NNExpandedFields.WeightsFile = cell + ".nnt";
  WriteCell(ai, ai.bd.BrainEditorCell);
  ShowMessage(ai, "Defalt file change", "Train network");
}

// Reads the pairs into NNTrainingPairs; each format error is reported as it
// is met and the pair is used as read. Lines past 255 characters are cut and
// pairs past the hundredth are left out.
void ReadPairs(Mind& ai, const std::string& path) {
  auto& pairs = ai.cells.NNTrainingPairs;
  const std::string bad = "Incorrect training file format. ";
  int count = 0;
  common::TextFile file;
  if (!CanReadTrainingFile(ai, path) || !file.Open(path, "r")) {
    NNTrainError(ai, "Cannot open training file: " + ai.cells.NNTrainFile);
  } else {
    std::string line;
    while (count < kMaxPairs && file.ReadLine(line)) {
      if (line.empty()) continue;
      line = common::Cut(line, kLineMax);
      ++count;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) NNTrainError(ai, bad + "Missing ':' on line" + Num(count));
      pairs[0][count] = colon == std::string::npos ? "" : line.substr(0, colon);
      if (pairs[0][count].size() != 9) NNTrainError(ai, bad + "Stack size/Input string mismatch");
      pairs[1][count] = colon == std::string::npos ? line : line.substr(colon + 1);
      if (pairs[1][count].size() != 9) NNTrainError(ai, bad + "Stack size/Output string mismatch");
    }
  }
  pairs[0][0] = Num(count);
  ai.cells.NNScore.MaxScore = 9 * count;
}

// Ranks the population: the texts "0045/ 17" (score, "/", network number)
// in descending character order, so a higher score comes first and equal
// scores go by the network number read as text. Slots 1..10 then take the
// first ten, copied one after the other.
void SelectParents(Mind& ai, std::vector<std::string>& ranking) {
  Cells& c = ai.cells;
  std::sort(ranking.begin(), ranking.end(), std::greater<>());
  for (int r = 1; r <= kParents; ++r) {
    const std::string& item = ranking[static_cast<size_t>(r - 1)];
    const size_t slash = item.find('/');
    if (r == 1) c.NNScore.BestScore = static_cast<std::int32_t>(common::TextToInt(item.substr(0, slash)));
    const auto m = static_cast<size_t>(common::TextToInt(item.substr(slash + 1)));
    CopyWeights(c.NNPopulation[m], c.NNPopulation[static_cast<size_t>(r)]);
  }
}

std::string RankingText(std::int32_t score, std::int32_t n) {
  std::string digits = common::BareNum(score);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits + "/" + Num(n);
}

void RunGeneration(Mind& ai) {
  Cells& c = ai.cells;
  c.NNScore.Generations += 1;
  std::int32_t slot = kParents + 1;
  for (int a = 1; a <= kParents; ++a)
    for (int b = 1; b <= kParents; ++b)
      if (a != b) slot = NNBreed(ai, a, b, slot);
  std::vector<std::string> ranking;
  ranking.reserve(kPopulation);
  for (int n = 1; n <= kPopulation; ++n) ranking.push_back(RankingText(NNEvaluate(ai, n), n));
  SelectParents(ai, ranking);
}

// One training at a time: the population, the pairs and the working network
// exist once, and a training lets window messages run, whose handlers may
// ask for another.
bool TrainingRuns(Mind& ai) {
  if (ai.cells.NNTrainBusy != 1) return false;
  Scrole(ai, "NNE:        train_net...a training is running already, this one is not started");
  return true;
}

bool TrainingOver(Mind& ai) {
  const Cells& c = ai.cells;
  return c.NNEscape != 0 || c.NNScore.BestScore == c.NNScore.MaxScore || c.NNTrainStop != 0 ||
         c.NNScore.Generations > common::TextToInt(ai.shell.MaxGenerationsText);
}

}  // namespace

void NNTrain(Mind& ai) {
  Cells& c = ai.cells;
  if (TrainingRuns(ai)) return;
  c.NNTrainStop = 0;
  c.NNRetrain = 0;
  EditorText(ai, kEditorTrainButton, "STOP");
  c.NNEscape = 0;
  train_net(ai);
  c.NNTrainStop = 1;
  NNForward(ai);
  NNWindowRestart(ai);
  EditorText(ai, kEditorTrainButton, "TRAIN");
}

void train_net(Mind& ai) {
  Cells& c = ai.cells;
  if (TrainingRuns(ai)) return;
  plat::Hold hold(ai.BDHold);
  c.NNTrainBusy = 1;
  if (c.NNTrainFile.empty()) c.NNTrainFile = "defalt.nnt";
  const std::string path = WeightsPath(ai, c.NNTrainFile);
  GiveCellItsOwnFile(ai, path);
  ReadPairs(ai, path);
  for (int n = 1; n <= kParents; ++n) NNRandomise(ai, n);
  c.NNScore.Generations = 0;
  do {
    RunGeneration(ai);
    ShowScoreTexts(ai);
    if (c.NNScore.Generations % 10 == 0) NNShowNet(ai);
    LetMessagesRun(ai);
  } while (!TrainingOver(ai));
  if (c.NNScore.BestScore == c.NNScore.MaxScore) c.NNTrainStop = 1;
  CopyWeights(c.NNPopulation[1], c.NNWorkNet);
  c.NNTrainBusy = 0;
}

std::int32_t NNEvaluate(Mind& ai, std::int32_t n) {
  Cells& c = ai.cells;
  NNNet& net = c.NNWorkNet;
  CopyWeights(c.NNPopulation[static_cast<size_t>(n)], net);
  std::int32_t score = 0;
  const auto count = static_cast<int>(common::TextToInt(c.NNTrainingPairs[0][0]));
  for (int i = 1; i <= count && i <= kMaxPairs; ++i) {
    const std::string& in = c.NNTrainingPairs[0][i];
    const std::string& want = c.NNTrainingPairs[1][i];
    for (int k = 1; k <= 9; ++k) net.layer[1][k].value = DigitAt(in, k);
    NNForward(ai);
    for (int k = 1; k <= 9; ++k)
      if (net.layer[3][k].value == DigitAt(want, k)) ++score;
  }
  return score;
}

// The child takes the first cut - 1 weights from a and the rest from b,
// counted node by node (node n, layer 2 then 3, inputs 1..9); each block of
// nine may then take one random weight (one chance in seven).
std::int32_t NNBreed(Mind& ai, std::int32_t a, std::int32_t b, std::int32_t c) {
  auto& population = ai.cells.NNPopulation;
  const NNNet& first = population[static_cast<size_t>(a)];
  const NNNet& second = population[static_cast<size_t>(b)];
  NNNet& child = population[static_cast<size_t>(c)];
  const int cut = ai.os.random.Between(2, 243);
  int j = 0;
  for (int n = 1; n <= 9; ++n) {
    for (int layer = 2; layer <= 3; ++layer) {
      auto& w = child.layer[layer][n].w;
      for (int k = 1; k <= 9; ++k) {
        ++j;
        w[k] = (j < cut ? first : second).layer[layer][n].w[k];
      }
      if (ai.os.random.Between(0, 6) != 0) continue;
      const int r = ai.os.random.Between(1, 9);
      w[r] = RandomWeight(ai);
    }
  }
  return c + 1;
}

void NNRandomise(Mind& ai, std::int32_t n) {
  NNNet& net = ai.cells.NNPopulation[static_cast<size_t>(n)];
  for (int layer = 2; layer <= 3; ++layer)
    for (int node = 1; node <= 9; ++node)
      for (int k = 1; k <= 9; ++k) net.layer[layer][node].w[k] = RandomWeight(ai);
}

void NNTrainError(Mind& ai, const std::string& text) {
  ShowMessage(ai, common::Cut(text + "\r\n" + "Unable to train Neural Net", common::kTextMax), "Error...train_net");
}

void NNTrainFromFile(Mind& ai) {
  Cells& c = ai.cells;
  c.NNTrainFile = ai.kw.SendToCreateAReply02;
  if (!CanReadTrainingFile(ai, WeightsPath(ai, c.NNTrainFile))) {
    ShowMessage(ai, "Unable to open training data \r\n" + c.NNTrainFile, "Message");
    return;
  }
  NNTrain(ai);
}

// At start-up: the default training file "weights\defalt.nnt" and the
// template cells 1501 (its weights trained on that file) and 1502 (a copy of
// 1501 without its word).
void NNESetup(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Cells& c = ai.cells;
  CellRecord& r = ai.bd.NNExpandedFields;
  ReadCellOrBlank(ai, 1501);
  // A new start folder has no weights folder yet: made on first use, as the
  // other data folders are.
  common::MakeFolder(common::StartPath(ai.StartFolder, "weights"));
  if (CanReadFile(WeightsPath(ai, r.WeightsFile.Str()))) {
    EditorText(ai, kEditorStatus, "Defalt NNE file exists");
  } else if (WriteTrainingFile(ai, WeightsPath(ai, "defalt.nnt"), "\r\n")) {
    for (int k = 1; k <= 4; ++k) r.NumberField(k) = 0;
    for (int k = 5; k <= 12; ++k) r.TextField(k) = "";
    r.Node01ToCell = 0;
    r.WeightsFile = "defalt.nnt";
    r.Translation6 = "defalt";
    r.WeightsMiscVar02 = "";
    WriteCell(ai, 1501);
    c.NNTrainFile = "defalt.nnt";
    EditorText(ai, kEditorStatus, "Creating new NNE defalt training and weights files...");
  } else {
    common::MakeFolder(common::StartPath(ai.StartFolder, "weights"));
    ShowMessage(ai,
                "Unable to create defalt Training file: " + WeightsPath(ai, "defalt.nnt") +
                    ", new weights folder created, restarting the Ai may solve this problem",
                "Setup NNE");
  }
  ReadCellOrBlank(ai, 1501);
  if (r.WeightsFile.Empty()) r.WeightsFile = "defalt.nnt";
  WriteCell(ai, 1501);
  ai.bd.BrainEditorCell = 1501;
  NNTrain(ai);
  ai.kw.SendToCreateAReply02 = WeightsPath(ai, "defalt.nnw");
  // The training lets window messages run, which may have read other cells.
  ReadCellOrBlank(ai, 1501);
  NNWeightsSave(ai);
  NNWeightsToCell(ai);
  WriteCell(ai, 1501);
  r.Translation6 = "";
  WriteCell(ai, 1502);
}
