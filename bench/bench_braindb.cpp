// Speed of the Brain Database on 100,000 cells: a scan that reads every
// record through the record buffer, and a look-up of a word that is not there.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;

// A start folder with a database of kCells cells, laid down in one write:
// record 1 names the last cell, every other cell holds a word of its own.
class BigBrain {
 public:
  BigBrain() {
    folder_ = testkit::MakeTempFolder("bench_braindb");
    common::MakeFolder(folder_ + "data");
    std::string bytes(static_cast<size_t>(kCells) * cellfmt::kRecordSize, '\0');
    for (std::int32_t n = 1; n <= kCells; ++n) {
      CellRecord cell;
      if (n == 1) {
        cell.Node01ToCell = kCells;
        cell.Translation6 = "brain_length";
      } else {
        cell.Translation6 = "word" + std::to_string(n);
        cell.Translation4 = n % 140;
        cell.Translation12 = "a description of the word, as many cells have one";
      }
      EncodeCell(cell, reinterpret_cast<unsigned char*>(bytes.data()) + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
    }
    std::ofstream(folder_ + "data/BrainDatabase.dat", std::ios::binary) << bytes;
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
  }
  ~BigBrain() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }

 private:
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

// Every record read into the buffer in ascending order, as the whole-database
// scans do, looking at field 6 of each.
void BM_ScanEveryCell(benchmark::State& state) {
  BigBrain brain;
  Mind& ai = brain.ai();
  for (auto _ : state) {
    std::int32_t empty = 0;
    for (std::int32_t n = 1; n <= kCells; ++n) {
      ReadCell(ai, n);
      empty += ai.bd.NNExpandedFields.Translation6.Empty();
    }
    benchmark::DoNotOptimize(empty);
  }
  state.counters["cells"] = kCells;
}
// A fixed number of iterations builds the database once per benchmark.
BENCHMARK(BM_ScanEveryCell)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LookInTFForMissingWord(benchmark::State& state) {
  BigBrain brain;
  Mind& ai = brain.ai();
  for (auto _ : state) benchmark::DoNotOptimize(LookInTFFor(ai, "nosuchword", "SCFromText"));
  state.counters["cells"] = kCells;
}
BENCHMARK(BM_LookInTFForMissingWord)->Unit(benchmark::kMicrosecond)->Iterations(200000);

void BM_LookInTFForWordNearTheEnd(benchmark::State& state) {
  BigBrain brain;
  Mind& ai = brain.ai();
  for (auto _ : state) benchmark::DoNotOptimize(LookInTFFor(ai, "word99990", "SCFromText"));
}
BENCHMARK(BM_LookInTFForWordNearTheEnd)->Unit(benchmark::kMicrosecond)->Iterations(200000);

}  // namespace
