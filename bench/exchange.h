// The exchange benchmark shared by the platforms: a brain is built, the Ai
// started on it as the program starts, and each iteration hands the main
// window one typed line and its Enter.
#pragma once

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <time.h>

#include <string>
#include <vector>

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

inline void Run(benchmark::State& state, plat::Platform& platform, std::int32_t cells) {
  const std::string folder = benchbrain::TempStartFolder("bench_exchange");
  benchbrain::Options options;
  options.cells = cells;
  const std::string failed = folder.empty() ? "no folder" : benchbrain::BuildBrain(folder, options);
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  {
    const double anonBefore = benchbrain::ResidentBytes("RssAnon");
    const double heapBefore = static_cast<double>(mallinfo2().uordblks);
    Mind ai(platform, folder);
    StartUp(ai, {});
    // The heap the started Ai holds, its indexes of the cells included.
    state.counters["heap_bytes_per_cell"] = (static_cast<double>(mallinfo2().uordblks) - heapBefore) / cells;
    const plat::WindowId w = ai.shell.AiWin;
    const std::vector<std::string> inputs = benchbrain::Inputs(std::max(cells - 3000, 1000), 11, 50);
    size_t next = 0;
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuMs();
      ai.os.ui.SetText(w, aiwin::kInputBox, inputs[next++ % inputs.size()]);
      plat::Event e;
      e.kind = plat::EventKind::Command;
      e.id = aiwin::kInputBox;
      e.code = plat::Notify::Enter;
      AiWinHandler(ai, w, e);
      // One turn of the loop: what the exchange left to it (the scroll box's
      // layout) is counted too.
      ai.os.ui.PumpMessages();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpuTimes.push_back(ThreadCpuMs() - cpuStart);
    }
    state.counters["median_ms"] = Median(times);
    state.counters["median_cpu_ms"] = Median(cpuTimes);
    state.counters["cells"] = cells;
    state.counters["anon_bytes_per_cell"] = (benchbrain::ResidentBytes("RssAnon") - anonBefore) / cells;
    state.counters["file_resident_MB"] = benchbrain::ResidentBytes("RssFile") / 1e6;
    ai.shell.Run = 0;
    ShutDown(ai);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace benchexchange
