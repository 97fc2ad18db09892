// Speed of the Brain Database on 100,000 cells: a scan that reads every
// record through the record buffer, and a look-up of a word that is not there.
#include <stdlib.h>

#include <string>

#include "bench/laid_brain.h"
#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kCells = 100000;

// A database of kCells cells, every cell past record 1 with a word of its
// own.
void WordCells(std::int32_t n, CellRecord& cell) {
  if (n == 1) return;
  cell.Translation6 = "word" + std::to_string(n);
  cell.Translation4 = n % 140;
  cell.Translation12 = "a description of the word, as many cells have one";
}

// Every record read into the buffer in ascending order, as the whole-database
// scans do, looking at field 6 of each.
void BM_ScanEveryCell(benchmark::State& state) {
  benchbrain::LaidBrain brain("bench_braindb", kCells, WordCells);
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
  benchbrain::LaidBrain brain("bench_braindb", kCells, WordCells);
  Mind& ai = brain.ai();
  for (auto _ : state) benchmark::DoNotOptimize(LookInTFFor(ai, "nosuchword", "SCFromText"));
  state.counters["cells"] = kCells;
}
BENCHMARK(BM_LookInTFForMissingWord)->Unit(benchmark::kMicrosecond)->Iterations(200000);

void BM_LookInTFForWordNearTheEnd(benchmark::State& state) {
  benchbrain::LaidBrain brain("bench_braindb", kCells, WordCells);
  Mind& ai = brain.ai();
  for (auto _ : state) benchmark::DoNotOptimize(LookInTFFor(ai, "word99990", "SCFromText"));
}
BENCHMARK(BM_LookInTFForWordNearTheEnd)->Unit(benchmark::kMicrosecond)->Iterations(200000);

}  // namespace
