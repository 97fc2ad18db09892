// Speed of the learning engram's meeting on 100,000 cells: on every input
// while LM learning is on, the cells from 2000 to the last are searched for
// the engram "LM_" + the word. The figure is the time of one meeting of a
// complete engram near the end of the database (its activation included) and
// of one meeting of a word whose engram links another cell (every cell
// searched, none met).
#include <string>

#include "bench/laid_brain.h"
#include "benchmark/benchmark.h"
#include "generators/generators.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kCells = 100000;
constexpr std::int32_t kCat = 2001;
constexpr std::int32_t kDog = 2002;
constexpr std::int32_t kCatEngram = kCells - 10;
constexpr std::int32_t kDogEngram = kCells - 5;

// Word cells with a description; near the end the engram of "cat", complete,
// and that of "dog", whose node 1 links another cell.
void LayCells(std::int32_t n, CellRecord& cell) {
  if (n == 1) return;
  cell.Translation4 = 2;
  cell.Translation12 = "a description of the word, as many cells have one";
  if (n == kCatEngram || n == kDogEngram) {
    cell.Translation6 = n == kCatEngram ? "LM_cat" : "LM_dog";
    cell.Translation4 = 132;
    for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = 2000 + k;
    if (n == kDogEngram) cell.Node01ToCell = 3000;
    return;
  }
  cell.Translation6 = n == kCat ? "cat" : n == kDog ? "dog" : "word" + std::to_string(n);
}

void Meet(benchmark::State& state, const char* word) {
  benchbrain::LaidBrain brain("bench_learning", kCells, LayCells);
  Mind& ai = brain.ai();
  ai.shell.LearnSwitch[11] = 1;
  ai.shell.RQSlider[12] = 3;
  ai.gen.ParameterStates[1] = word;
  for (auto _ : state) {
    ai.engine.OutPutFiltre[16].clear();
    ai.engine.OutPutFiltre[19].clear();
    ai.gen.LearningQuestion.clear();
    LearningEngram(ai);
    benchmark::DoNotOptimize(ai.engine.OutPutFiltre[19]);
  }
  state.counters["cells"] = kCells;
}

void BM_LearningEngramMatch(benchmark::State& state) { Meet(state, "cat"); }
void BM_LearningEngramNoMatch(benchmark::State& state) { Meet(state, "dog"); }
// A fixed number of iterations builds the database once per benchmark.
BENCHMARK(BM_LearningEngramMatch)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_LearningEngramNoMatch)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
