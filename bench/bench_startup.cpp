// The start-up of the Ai on a grown brain of 100,000 cells, from the first
// step to the main window up (the shutdown is not timed): with nothing learned
// since the last start, and with one word learned since, which the start-up
// sort then files. Also the first sort of a grown brain that was never sorted,
// each of its cells with a training file.
#include <chrono>

#include "bench/exchange.h"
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

// A sorted brain of kCells cells in a new start folder; "" (the benchmark
// skipped) when it can't be built.
std::string GrownBrain(benchmark::State& state, const char* name) {
  const std::string folder = benchbrain::TempStartFolder(name);
  benchbrain::Options options;
  options.cells = kCells;
  const std::string failed = folder.empty() ? "no folder" : benchbrain::BuildBrain(folder, options);
  if (failed.empty()) return folder;
  state.SkipWithError(failed.c_str());
  return "";
}

void StartUps(benchmark::State& state, bool learn) {
  const std::string folder = GrownBrain(state, "bench_startup");
  if (folder.empty()) return;
  // A first start makes the backup and settles the start-up cells.
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    StartUp(ai, {});
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  int k = 0;
  std::vector<double> times;
  for (auto _ : state) {
    if (learn) LearnOneWord(folder, ++k);
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    const auto start = std::chrono::steady_clock::now();
    StartUp(ai, {});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    times.push_back(took * 1e3);
    // The heap the store's indexes of the cells hold.
    const CellStore& store = ai.bd.BrainDatabaseFile;
    state.counters["index_bytes_per_cell"] = static_cast<double>(store.IndexBytes()) / store.RecordCount();
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  state.counters["median_ms"] = benchexchange::Median(times);
  state.counters["cells"] = kCells;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_StartUpNothingLearned(benchmark::State& state) { StartUps(state, false); }
BENCHMARK(BM_StartUpNothingLearned)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartUpOneWordLearned(benchmark::State& state) { StartUps(state, true); }
BENCHMARK(BM_StartUpOneWordLearned)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The anonymous memory the store's indexes take: resident anonymous bytes
// before and after opening the grown brain, per cell.
void BM_IndexMemory(benchmark::State& state) {
  const std::string folder = GrownBrain(state, "bench_indexmemory");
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
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_IndexMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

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
