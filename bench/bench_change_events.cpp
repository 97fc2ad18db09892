// Speed of the change events on a 100,000-cell database: NNECheckChange,
// which looks at every cell on every input, with 100 cells changed (goal:
// under 20 ms), and one NNEEventActivate pass over the 1,000 counter cells
// (goal: under 1 ms), including the fifth pass that compares the history.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;
constexpr std::int32_t kChanged = 100;

class ChangeBrain {
 public:
  ChangeBrain() {
    folder_ = testkit::MakeTempFolder("bench_change_events");
    common::MakeFolder(folder_ + "data");
    common::MakeFolder(folder_ + "weights");
    std::string bytes(static_cast<size_t>(kCells) * cellfmt::kRecordSize, '\0');
    auto* records = reinterpret_cast<unsigned char*>(bytes.data());
    for (std::int32_t n = 1; n <= kCells; ++n) {
      CellRecord cell;
      if (n == 1) {
        cell.Node01ToCell = kCells;
      } else {
        cell.Translation6 = "word" + std::to_string(n);
        cell.InputCode = cell.PreviousInputCode = "010101010";
        cell.OutputCode = cell.PreviousOutputCode = "101010101";
      }
      EncodeCell(cell, records + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
    }
    std::ofstream(folder_ + "data/BrainDatabase.dat", std::ios::binary) << bytes;
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
    FindNNELastEntry(*mind_);
  }
  ~ChangeBrain() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }

  // Gives `count` cells spread over the database a new input code.
  void Change(int count, const char* code) {
    Mind& ai = *mind_;
    for (int i = 0; i < count; ++i) {
      const std::int32_t n = 2 + i * (kCells / count - 1);
      ReadCell(ai, n);
      ai.bd.NNExpandedFields.InputCode = code;
      WriteCell(ai, n);
    }
  }

 private:
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

void BM_CheckChange100kCells100Changed(benchmark::State& state) {
  ChangeBrain brain;
  Mind& ai = brain.ai();
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    brain.Change(kChanged, flip ? "111000111" : "000111000");
    flip = !flip;
    state.ResumeTiming();
    NNECheckChange(ai);
  }
  if (ai.shell.ProcessCounters[169] != kChanged) state.SkipWithError("the changes were not all seen");
}
BENCHMARK(BM_CheckChange100kCells100Changed)->Unit(benchmark::kMillisecond);

void BM_EventActivatePass(benchmark::State& state) {
  ChangeBrain brain;
  Mind& ai = brain.ai();
  ai.cells.NNEEventsOn = 1;
  // One counter cell changes on every other pass, so every fifth pass lists
  // it and activates the count cell.
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    ReadCell(ai, 1500);
    ai.bd.NNExpandedFields.InputCode = flip ? "010101010" : "000111000";
    WriteCell(ai, 1500);
    flip = !flip;
    state.ResumeTiming();
    NNEEventActivate(ai);
  }
}
BENCHMARK(BM_EventActivatePass)->Unit(benchmark::kMicrosecond);

}  // namespace
