// The start-up series shared by the platforms: the Ai started on a copy of a
// grown brain (bench/brain_cache.h), from the first step to the main window
// up; the shutdown is not timed. The first start of the copy (no backup yet)
// is timed once; the iterations are later starts, after a normal exit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bench/brain_cache.h"
#include "bench/exchange.h"
#include "bench/realistic_brain.h"
#include "benchmark/benchmark.h"

namespace benchstart {

// Adds one word cell after the last cell, as learning does.
inline void LearnOneWord(const std::string& folder, int k) {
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

// Times one start-up to the main window: wall and thread CPU, in ms.
inline void TimedStart(benchmark::State& state, plat::Platform& platform, const std::string& folder,
                       std::vector<double>& times, std::vector<double>& cpuTimes) {
  Mind ai(platform, folder);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = benchexchange::ThreadCpuMs();
  StartUp(ai, {});
  times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  cpuTimes.push_back(benchexchange::ThreadCpuMs() - cpuStart);
  // The heap the store's indexes of the cells hold.
  const CellStore& store = ai.bd.BrainDatabaseFile;
  state.counters["index_bytes_per_cell"] = static_cast<double>(store.IndexBytes()) / std::max(store.RecordCount(), 1);
  ai.shell.Run = 0;
  ShutDown(ai);
}

// The first start of a copied folder, then one start an iteration, with a
// word learned before each when `learn` (the start-up sort then files it).
inline void StartUps(benchmark::State& state, plat::Platform& platform, bool learn) {
  const auto cells = static_cast<std::int32_t>(state.range(0));
  benchbrain::Options options;
  options.cells = cells;
  options.trainingFiles = true;
  const std::string folder = benchbrain::CopyOfBrain(state, options, "bench_startup");
  if (folder.empty()) return;
  std::vector<double> first, firstCpu, times, cpuTimes;
  TimedStart(state, platform, folder, first, firstCpu);
  int k = 0;
  for (auto _ : state) {
    if (learn) LearnOneWord(folder, ++k);
    TimedStart(state, platform, folder, times, cpuTimes);
    state.SetIterationTime(times.back() / 1e3);
  }
  state.counters["first_start_ms"] = first.front();
  state.counters["first_start_cpu_ms"] = firstCpu.front();
  benchexchange::TimeCounters(state, "", times);
  benchexchange::TimeCounters(state, "cpu_", cpuTimes);
  state.counters["cells"] = cells;
  benchbrain::RemoveFolder(folder);
}

}  // namespace benchstart
