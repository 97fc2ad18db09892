// The start-up on the real toolkit without a display (offscreen), on grown
// brains of 100,000 and 400,000 cells (bench/brain_cache.h), from the first
// step to the main window up: the first start of a copied folder (no backup
// yet), then starts after a normal exit, and with one word learned since the
// last, which the start-up sort then files.

#include "bench/startup.h"
#include "bench/qt_main.h"
#include "platform/qt/qt_platform.h"

namespace {

void QtStartUps(benchmark::State& state, bool learn) {
  const std::string run = benchbrain::TempStartFolder("bench_startup_qt_run");
  {
    plat::QtPlatform qt(run);
    benchstart::StartUps(state, qt.platform(), learn);
  }
  benchbrain::RemoveFolder(run);
}

void BM_StartUpQtNothingLearned(benchmark::State& state) { QtStartUps(state, false); }
BENCHMARK(BM_StartUpQtNothingLearned)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartUpQtOneWordLearned(benchmark::State& state) { QtStartUps(state, true); }
BENCHMARK(BM_StartUpQtOneWordLearned)->Apply(benchbrain::BrainSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
