// Speed of the NNEBackward reply on 100,000 cells: every word cell is looked
// at for links back to the keyword's and the start cell on each input. The
// figure is the time of one reply.
#include <string>

#include "bench/laid_brain.h"
#include "benchmark/benchmark.h"
#include "generators/generators.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kCells = 100000;
constexpr std::int32_t kSubject = 2001;
constexpr std::int32_t kKeyword = 2002;

// A database of kCells word cells; every hundredth cell links back to the
// subject's or the keyword's cell.
void LinkCells(std::int32_t n, CellRecord& cell) {
  if (n == 1) {
    cell.Node02ToCell = 2000;
    return;
  }
  cell.Translation6 = n == kSubject ? "cat" : n == kKeyword ? "eats" : "word" + std::to_string(n);
  cell.Translation4 = 2;
  cell.Translation12 = "a description of the word, as many cells have one";
  for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = 2000 + (n * 7 + k) % (kCells - 2000);
  if (n % 100 == 0) cell.NodeToCell(5) = n % 200 == 0 ? kSubject : kKeyword;
}

void BM_NNEBackward(benchmark::State& state) {
  benchbrain::LaidBrain brain("bench_backward", kCells, LinkCells);
  Mind& ai = brain.ai();
  ai.shell.RQSlider[34] = 3;
  ai.gen.ParameterStates[1] = "cat";
  ai.gen.ParameterStates[9] = "eats";
  for (auto _ : state) {
    ai.engine.OutPutFiltre[15].clear();
    NNEBackward(ai);
    benchmark::DoNotOptimize(ai.engine.OutPutFiltre[15]);
  }
  state.counters["cells"] = kCells;
}
// A fixed number of iterations builds the database once per benchmark.
BENCHMARK(BM_NNEBackward)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
