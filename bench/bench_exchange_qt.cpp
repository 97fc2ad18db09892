// One exchange on the real toolkit without a display (offscreen): the main
// window's widgets are drawn as the exchange runs, on grown brains of 100,000
// and 400,000 cells (bench/brain_cache.h) and on the new brain of the first
// start: median, 99th percentile and largest of 1,000 exchanges.
#include <QApplication>

#include "bench/exchange.h"
#include "platform/qt/qt_platform.h"

namespace {

void BM_ExchangeQtPlatform(benchmark::State& state) {
  const std::string run = benchbrain::TempStartFolder("bench_exchange_qt_run");
  {
    plat::QtPlatform qt(run);
    benchexchange::Run(state, qt.platform(), static_cast<std::int32_t>(state.range(0)));
  }
  std::error_code ec;
  std::filesystem::remove_all(run, ec);
}
BENCHMARK(BM_ExchangeQtPlatform)->Apply(benchbrain::BrainSizes)->Arg(2004)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
