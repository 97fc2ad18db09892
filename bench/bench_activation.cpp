// Speed of cell activation: a chain of 1,000 cells, each with nine links and
// a trained network of its own, run through on a 100,000-cell database. The
// figure is the time per activation (one pass of the chain).
//
// Two chains: one whose links go to cells spread over the database and whose
// codes stay as they are from run to run (what is stored is unchanged), and
// one whose cells link all nine nodes to the next cell of the chain, with a
// network that swaps two codes, so that every run changes every cell's codes
// and stores them.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;
constexpr std::int32_t kChainFirst = 2001;
constexpr std::int32_t kChainLength = 1000;
constexpr const char* kCodeA = "110000000";
constexpr const char* kCodeB = "001100000";

enum class Links { Spread, ToNext };

// The weights of a network trained to full score on its pairs, as a cell
// record holds them; an empty record when the training fell short.
CellRecord TrainedCell(Mind& ai, const std::string& folder, const std::vector<std::string>& pairs) {
  common::WriteLines(folder + "weights/bench.nnt", pairs);
  ai.shell.MaxGenerationsText = "2000";
  ai.os.random.Seed(3);
  ai.cells.NNTrainFile = "bench.nnt";
  NNTrain(ai);
  CellRecord cell;
  if (ai.cells.NNScore.BestScore != ai.cells.NNScore.MaxScore) return cell;
  ai.bd.NNExpandedFields = cell;
  NNWeightsToCell(ai);
  return ai.bd.NNExpandedFields;
}

// Spread: links to nine cells over the database. ToNext: link k to node k of
// the next cell, which so takes the cell's output code as its input code.
void LayChain(unsigned char* bytes, const CellRecord& trained, Links links) {
  for (std::int32_t n = kChainFirst; n < kChainFirst + kChainLength; ++n) {
    CellRecord cell = trained;
    cell.WeightsFile = std::to_string(n) + ".nnt";
    cell.InputCode = kCodeA;
    cell.Translation6 = "chain" + std::to_string(n);
    // Each cell of the chain names the next.
    if (n < kChainFirst + kChainLength - 1) cell.WeightsMiscVar04 = "<activate cell:" + std::to_string(n + 1) + ">";
    for (int k = 1; k <= 9; ++k) {
      cell.NodeToCell(k) = links == Links::Spread ? 10000 + (n * 9 + k) * 7 % 90000 : n + 1;
      cell.NodeToNode(k) = links == Links::Spread ? 10 - k : k;
    }
    EncodeCell(cell, bytes + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
  }
}

class ChainBrain {
 public:
  explicit ChainBrain(Links links) {
    folder_ = testkit::MakeTempFolder("bench_activation");
    common::MakeFolder(folder_ + "data");
    common::MakeFolder(folder_ + "weights");
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    const std::vector<std::string> pairs =
        links == Links::Spread
            ? std::vector<std::string>{"110000000:001100000", "000000111:100000001", "101010101:010101010"}
            : std::vector<std::string>{std::string(kCodeA) + ":" + kCodeB, std::string(kCodeB) + ":" + kCodeA};
    const CellRecord trained = TrainedCell(*mind_, folder_, pairs);
    trainedOk_ = trained.Weights[1] != 0.0f;

    std::string bytes(static_cast<size_t>(kCells) * cellfmt::kRecordSize, '\0');
    auto* records = reinterpret_cast<unsigned char*>(bytes.data());
    for (std::int32_t n = 1; n <= kCells; ++n) {
      CellRecord cell;
      if (n == 1) cell.Node01ToCell = kCells;
      else cell.Translation6 = "word" + std::to_string(n);
      EncodeCell(cell, records + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
    }
    LayChain(records, trained, links);
    std::ofstream(folder_ + "data/BrainDatabase.dat", std::ios::binary) << bytes;

    Mind& ai = *mind_;
    OpenBrainDatabase(ai);
    FindNNELastEntry(ai);
  }
  ~ChainBrain() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }
  bool TrainedOk() const { return trainedOk_; }

 private:
  bool trainedOk_ = false;
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

// Seconds per activation, shown by the counter.
void CountActivations(benchmark::State& state, Mind& ai) {
  if (ai.cells.ProcessCellNumber != kChainFirst + kChainLength - 1) state.SkipWithError("the chain broke");
  state.counters["per_activation"] =
      benchmark::Counter(kChainLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ActivateChainOf1000Unchanged(benchmark::State& state) {
  ChainBrain brain(Links::Spread);
  Mind& ai = brain.ai();
  if (!brain.TrainedOk()) state.SkipWithError("the network did not train");
  for (auto _ : state) NNActivateCell(ai, kChainFirst, "Timer1");
  CountActivations(state, ai);
}
BENCHMARK(BM_ActivateChainOf1000Unchanged)->Unit(benchmark::kMillisecond);

// Each run feeds the other code into the first cell, and the swap carries it
// down the chain: every cell stores new codes, its own and the next one's.
void BM_ActivateChainOf1000Changing(benchmark::State& state) {
  ChainBrain brain(Links::ToNext);
  Mind& ai = brain.ai();
  if (!brain.TrainedOk()) state.SkipWithError("the network did not train");
  bool b = true;
  for (auto _ : state) {
    ai.cells.NNUseThisCode = b ? kCodeB : kCodeA;
    b = !b;
    NNActivateCell(ai, kChainFirst, "Timer1");
  }
  CountActivations(state, ai);
  ReadCell(ai, kChainFirst + 500);
  if (ai.bd.NNExpandedFields.OutputCode.View() == ai.bd.NNExpandedFields.PreviousOutputCode.View())
    state.SkipWithError("the codes did not change");
}
BENCHMARK(BM_ActivateChainOf1000Changing)->Unit(benchmark::kMillisecond);

}  // namespace
