// The start-up of the Ai on grown brains of 100,000 and 400,000 cells
// (bench/brain_cache.h), from the first step to the main window up (the
// shutdown is not timed): the first start of a copied folder (no backup yet),
// then starts with nothing learned since the last, and with one word learned
// since, which the start-up sort then files. Also the first sort of a grown
// brain that was never sorted, each of its cells with a training file.
#include "bench/startup.h"

namespace {

void BM_StartUpNothingLearned(benchmark::State& state) {
  plat::MemoryPlatform mem;
  benchstart::StartUps(state, mem.platform(), false);
}
BENCHMARK(BM_StartUpNothingLearned)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartUpOneWordLearned(benchmark::State& state) {
  plat::MemoryPlatform mem;
  benchstart::StartUps(state, mem.platform(), true);
}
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
