// The exchange benchmark shared by the platforms: the Ai started on a brain as
// the program starts, and each iteration hands the main window one typed line
// and its Enter.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <time.h>

#include <string>
#include <vector>

#include "bench/brain_cache.h"
#include "bench/realistic_brain.h"
#include "benchmark/benchmark.h"
#include "log/main_window_ids.h"

namespace benchexchange {

// The CPU time of this thread, which a loaded machine does not stretch.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The value below which `share` (0..1) of the values lie.
inline double Quantile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Median, 99th percentile and largest of the times, as counters.
inline void TimeCounters(benchmark::State& state, const std::string& prefix, const std::vector<double>& ms) {
  state.counters[prefix + "median_ms"] = Median(ms);
  state.counters[prefix + "p99_ms"] = Quantile(ms, 0.99);
  state.counters[prefix + "max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

// With MINDCORE_BENCH_SLOW_MS set, each exchange that took longer (wall) is
// told on standard error with its input and its span on the monotonic clock,
// so that a profile taken meanwhile (perf record -k mono) can be cut to the
// slow ones.
inline double SlowMs() {
  const char* slow = std::getenv("MINDCORE_BENCH_SLOW_MS");
  return slow != nullptr && *slow != '\0' ? std::atof(slow) : 0;
}

inline double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The inputs of a series: words of the brain, and in one input of ten a word
// it does not hold yet, for the Ai to learn.
inline std::vector<std::string> SeriesInputs(std::int32_t cells, int count) {
  std::vector<std::string> inputs = benchbrain::Inputs(std::max(cells - 3000, 1000), 11, count);
  for (int i = 0; i < count; i += 10) inputs[static_cast<size_t>(i)] += " zunknown" + std::to_string(i) + "q";
  return inputs;
}

// A series of exchanges, one an iteration, on a copy of the cached grown brain
// of `cells` cells (with training files), or on the new brain of the first
// start for a smaller number. The backup the start-up begins is stopped first:
// the series measures the exchanges alone.
// `enter` puts a line into the main window's input box and presses Enter
// there, as the platform's own road does.
using EnterLine = std::function<void(Mind&, const std::string&)>;

// The memory platform's road: the box's text set and its Enter notification
// handed to the main window's handler.
inline void EnterOnMemoryPlatform(Mind& ai, const std::string& line) {
  const plat::WindowId w = ai.shell.AiWin;
  ai.os.ui.SetText(w, aiwin::kInputBox, line);
  plat::Event e;
  e.kind = plat::EventKind::Command;
  e.id = aiwin::kInputBox;
  e.code = plat::Notify::Enter;
  AiWinHandler(ai, w, e);
}

inline void Run(benchmark::State& state, plat::Platform& platform, std::int32_t cells, const EnterLine& enter) {
  benchbrain::Options options;
  options.cells = cells;
  options.trainingFiles = true;
  const std::string folder = cells >= benchbrain::kGrownCells
                                 ? benchbrain::CopyOfBrain(state, options, "bench_exchange")
                                 : benchbrain::TempStartFolder("bench_exchange");
  if (folder.empty()) return;
  if (cells < benchbrain::kGrownCells) {
    const std::string failed = benchbrain::BuildBrain(folder, options);
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      benchbrain::RemoveFolder(folder);
      return;
    }
  }
  {
    const double anonBefore = benchbrain::ResidentBytes("RssAnon");
    const double heapBefore = static_cast<double>(mallinfo2().uordblks);
    Mind ai(platform, folder);
    StartUp(ai, {});
    EndBackup(ai);
    // The heap the started Ai holds, its indexes of the cells included.
    state.counters["heap_bytes_per_cell"] = (static_cast<double>(mallinfo2().uordblks) - heapBefore) / cells;
    const std::vector<std::string> inputs = SeriesInputs(cells, 1000);
    const double slowMs = SlowMs();
    size_t next = 0;
    std::vector<double> times, cpuTimes;
    if (slowMs > 0) std::fprintf(stderr, "series begins %.6f\n", MonotonicSeconds());
    for (auto _ : state) {
      const std::string& line = inputs[next++ % inputs.size()];
      const double from = MonotonicSeconds();
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuMs();
      enter(ai, line);
      // One turn of the loop: what the exchange left to it (the scroll box's
      // layout, the windows' painting) is counted too.
      ai.os.ui.PumpMessages();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpuTimes.push_back(ThreadCpuMs() - cpuStart);
      if (slowMs > 0 && times.back() > slowMs)
        std::fprintf(stderr, "slow exchange %zu: %.1f ms (cpu %.1f) %.6f..%.6f \"%s\"\n", next, times.back(),
                     cpuTimes.back(), from, MonotonicSeconds(), line.c_str());
    }
    TimeCounters(state, "", times);
    TimeCounters(state, "cpu_", cpuTimes);
    state.counters["cells"] = cells;
    state.counters["anon_bytes_per_cell"] = (benchbrain::ResidentBytes("RssAnon") - anonBefore) / cells;
    state.counters["file_resident_MB"] = benchbrain::ResidentBytes("RssFile") / 1e6;
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  benchbrain::RemoveFolder(folder);
}

}  // namespace benchexchange
