// The start-up of the Ai on a grown brain of 100,000 cells, from the first
// step to the main window up (the shutdown is not timed): with nothing learned
// since the last start, and with one word learned since, which the start-up
// sort then files. Also the first sort of a grown brain that was never sorted,
// each of its cells with a training file.
#include <chrono>

#include "bench/realistic_brain.h"
#include "benchmark/benchmark.h"

namespace {

constexpr std::int32_t kCells = 100000;

// Adds one word cell after the last cell, as learning does.
void LearnOneWord(const std::string& folder, int k) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  if (!OpenBrainDatabase(ai)) return;
  ReadCell(ai, 1);
  const std::int32_t next = ai.bd.NNExpandedFields.Node01ToCell + 1;
  ai.bd.NNExpandedFields = CellRecord{};
  ai.bd.NNExpandedFields.Translation6 = "learned" + std::to_string(k);
  ai.bd.NNExpandedFields.Translation4 = 2;
  WriteCell(ai, next);
  ReadCell(ai, 1);
  ai.bd.NNExpandedFields.Node01ToCell = next;
  WriteCell(ai, 1);
  CloseBrainDatabase(ai);
}

void StartUps(benchmark::State& state, bool learn) {
  const std::string folder = benchbrain::TempStartFolder("bench_startup");
  benchbrain::Options options;
  options.cells = kCells;
  const std::string failed = folder.empty() ? "no folder" : benchbrain::BuildBrain(folder, options);
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  // A first start makes the backup and settles the start-up cells.
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    StartUp(ai, {});
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  int k = 0;
  for (auto _ : state) {
    if (learn) LearnOneWord(folder, ++k);
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    const auto start = std::chrono::steady_clock::now();
    StartUp(ai, {});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  state.counters["cells"] = kCells;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_StartUpNothingLearned(benchmark::State& state) { StartUps(state, false); }
BENCHMARK(BM_StartUpNothingLearned)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartUpOneWordLearned(benchmark::State& state) { StartUps(state, true); }
BENCHMARK(BM_StartUpOneWordLearned)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FirstSortWithTrainingFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = benchbrain::TempStartFolder("bench_firstsort");
    benchbrain::Options options;
    options.cells = kCells;
    options.sort = false;
    options.trainingFiles = true;
    const std::string failed = folder.empty() ? "no folder" : benchbrain::BuildBrain(folder, options);
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      return;
    }
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    OpenBrainDatabase(ai);
    state.ResumeTiming();
    SortBrain(ai, "Keyword");
    state.PauseTiming();
    CloseBrainDatabase(ai);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSortWithTrainingFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
