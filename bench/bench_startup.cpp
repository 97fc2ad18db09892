// The start-up of the Ai on grown brains of 100,000 and 400,000 cells
// (bench/brain_cache.h), from the first step to the main window up (the
// shutdown is not timed): the first start of a copied folder (no backup yet),
// then starts with nothing learned since the last, and with one word learned
// since, which the start-up sort then files. Also the first sort of a grown
// brain that was never sorted, each of its cells with a training file.
#include <chrono>

#include "bench/brain_cache.h"
#include "bench/exchange.h"
#include "bench/realistic_brain.h"
#include "benchmark/benchmark.h"

namespace {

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

// Times one start-up to the main window.
double TimedStart(benchmark::State& state, const std::string& folder, std::vector<double>& times) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  const auto start = std::chrono::steady_clock::now();
  StartUp(ai, {});
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  times.push_back(took * 1e3);
  // The heap the store's indexes of the cells hold.
  const CellStore& store = ai.bd.BrainDatabaseFile;
  state.counters["index_bytes_per_cell"] = static_cast<double>(store.IndexBytes()) / std::max(store.RecordCount(), 1);
  ai.shell.Run = 0;
  ShutDown(ai);
  return took;
}

void StartUps(benchmark::State& state, bool learn) {
  const auto cells = static_cast<std::int32_t>(state.range(0));
  benchbrain::Options options;
  options.cells = cells;
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_startup");
  if (folder.empty()) return;
  // The first start of the copy makes the backup and settles the start-up
  // cells.
  std::vector<double> first, times;
  TimedStart(state, folder, first);
  int k = 0;
  for (auto _ : state) {
    if (learn) LearnOneWord(folder, ++k);
    state.SetIterationTime(TimedStart(state, folder, times));
  }
  state.counters["first_start_ms"] = first.front();
  benchexchange::TimeCounters(state, "", times);
  state.counters["cells"] = cells;
  benchbrain::RemoveFolder(folder);
}

void BM_StartUpNothingLearned(benchmark::State& state) { StartUps(state, false); }
BENCHMARK(BM_StartUpNothingLearned)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartUpOneWordLearned(benchmark::State& state) { StartUps(state, true); }
BENCHMARK(BM_StartUpOneWordLearned)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The anonymous memory the store's indexes take: resident anonymous bytes
// before and after opening the grown brain, per cell.
void BM_IndexMemory(benchmark::State& state) {
  benchbrain::Options options;
  options.cells = static_cast<std::int32_t>(state.range(0));
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_indexmemory");
  if (folder.empty()) return;
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  std::vector<double> anon;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = benchbrain::ResidentBytes("RssAnon");
    OpenBrainDatabase(ai);
    anon.push_back((benchbrain::ResidentBytes("RssAnon") - before) / ai.bd.BrainDatabaseFile.RecordCount());
    state.counters["index_bytes_per_cell"] =
        static_cast<double>(ai.bd.BrainDatabaseFile.IndexBytes()) / ai.bd.BrainDatabaseFile.RecordCount();
    CloseBrainDatabase(ai);
  }
  state.counters["anon_bytes_per_cell"] = benchexchange::Median(anon);
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_IndexMemory)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstSortWithTrainingFiles(benchmark::State& state) {
  benchbrain::Options options;
  options.cells = static_cast<std::int32_t>(state.range(0));
  options.sort = false;
  options.trainingFiles = true;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_firstsort");
    if (folder.empty()) return;
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    OpenBrainDatabase(ai);
    state.ResumeTiming();
    SortBrain(ai, "Keyword");
    state.PauseTiming();
    CloseBrainDatabase(ai);
    benchbrain::RemoveFolder(folder);
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(options.cells);
}
BENCHMARK(BM_FirstSortWithTrainingFiles)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
