// Sorting a Brain Database. BM_SortBrain: 100,000 cells laid down in place,
// word cells of every zone in mixed order, each with links and a cell
// reference to renumber, no training files. BM_SortWithTrainingFiles works on
// a copy of the cached grown brain (bench/brain_cache.h) of 100,000 or
// 400,000 cells never sorted, each dictionary cell with its training file:
// its first sort (nearly every cell and file moves), then sorts after it
// learned sentence codes (type 32, the first zone: every word cell after
// them moves up, and its file with it). Each reports the machine's load
// (one-minute average, /proc/loadavg) when it began.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/brain_cache.h"
#include "bench/realistic_brain.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;

double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

std::string MakeStartFolder() {
  const std::string folder = testkit::MakeTempFolder("bench_sort");
  if (folder.empty()) return "";
  common::MakeFolder(folder + "data");
  common::MakeFolder(folder + "weights");
  return folder;
}

void FillDatabase(Mind& ai) {
  const std::int32_t types[] = {0, 32, 136, 60, 40, 72, 96, 120, 132, 133, 7, 12};
  CellRecord& cell = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2; n <= kCells; ++n) {
    cell = CellRecord{};
    if (n > 2000) {
      cell.Translation4 = types[n % 12];
      cell.Translation6 = "word" + std::to_string(n);
      cell.Node01ToCell = 2001 + (n * 7919) % (kCells - 2000);
      cell.Node05ToCell = 2001 + (n * 104729) % (kCells - 2000);
      cell.WeightsMiscVar04 = "<activate cell:" + std::to_string(2001 + (n * 31) % (kCells - 2000)) + ">";
    }
    WriteCell(ai, n);
  }
  cell = CellRecord{};
  cell.Node01ToCell = kCells;
  cell.Node01ToNode = 1;
  WriteCell(ai, 1);
}

void BM_SortBrain(benchmark::State& state) {
  const std::string folder = MakeStartFolder();
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  if (folder.empty() || !OpenBrainDatabase(ai)) {
    state.SkipWithError("no database");
    return;
  }
  FillDatabase(ai);
  state.counters["load"] = LoadAverage();
  for (auto _ : state) SortBrain(ai, "Keyword");
  state.counters["cells"] = kCells;
  CloseBrainDatabase(ai);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SortBrain)->Unit(benchmark::kMillisecond)->Iterations(3);

// Adds `count` sentence-code cells (type 32) after the last cell, as learning
// does; the next sort puts them in the first zone.
void LearnSentenceCodes(Mind& ai, std::int32_t count) {
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  for (std::int32_t k = 1; k <= count; ++k) {
    ai.bd.NNExpandedFields = CellRecord{};
    ai.bd.NNExpandedFields.Translation4 = 32;
    ai.bd.NNExpandedFields.Translation6 = "#$" + std::to_string(k);
    ai.bd.NNExpandedFields.Translation8 = "a reply learned later";
    WriteCell(ai, last + k);
  }
  ReadCell(ai, 1);
  ai.bd.NNExpandedFields.Node01ToCell = last + count;
  WriteCell(ai, 1);
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// On a copy of the cached brain never sorted: its first sort, timed by hand
// (counters first_sort_ms, its wall time, and first_sort_cpu_ms, the CPU time
// of every thread), then each iteration learns 100 sentence codes (not
// timed) and sorts again. The CPU time counts every thread of the process:
// the training files are renamed on a thread of their own.
void BM_SortWithTrainingFiles(benchmark::State& state) {
  benchbrain::Options options;
  options.cells = static_cast<std::int32_t>(state.range(0));
  options.sort = false;
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_sortcopy");
  if (folder.empty()) return;
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder);
    OpenBrainDatabase(ai);
    // The copy just made is on the disk, as a brain in use is.
    ::sync();
    state.counters["load"] = LoadAverage();
    const double cpu = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    SortBrain(ai, "Keyword");
    state.counters["first_sort_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["first_sort_cpu_ms"] = ProcessCpuMs() - cpu;
    for (auto _ : state) {
      state.PauseTiming();
      LearnSentenceCodes(ai, 100);
      state.ResumeTiming();
      SortBrain(ai, "Keyword");
    }
    CloseBrainDatabase(ai);
  }
  state.counters["cells"] = static_cast<double>(options.cells);
  benchbrain::RemoveFolder(folder);
}
BENCHMARK(BM_SortWithTrainingFiles)
    ->Apply(benchbrain::BrainSizes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

}  // namespace
