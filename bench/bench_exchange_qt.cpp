// One exchange on the real toolkit without a display (offscreen), on the road
// a person's Enter takes: the line put into the main window's input box and
// the Return key pressed on it, through the widget's own key handling to the
// window's handler; the widgets are drawn as the exchange runs. On grown
// brains of 100,000 and 400,000 cells (bench/brain_cache.h) and on the new
// brain of the first start: median, 99th percentile and largest of 1,000
// exchanges.
#include <QTest>

#include "bench/exchange.h"
#include "bench/qt_main.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui.h"

namespace {

void EnterOnQt(Mind& ai, const std::string& line) {
  auto& qt = static_cast<plat::qt::QtUi&>(ai.os.ui);
  ai.os.ui.SetText(ai.shell.AiWin, aiwin::kInputBox, line);
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  if (input != nullptr) QTest::keyClick(input, Qt::Key_Return);
}

void BM_ExchangeQtPlatform(benchmark::State& state) {
  const std::string run = benchbrain::TempStartFolder("bench_exchange_qt_run");
  {
    plat::QtPlatform qt(run);
    benchexchange::Run(state, qt.platform(), static_cast<std::int32_t>(state.range(0)), EnterOnQt);
  }
  std::error_code ec;
  std::filesystem::remove_all(run, ec);
}
BENCHMARK(BM_ExchangeQtPlatform)->Apply(benchbrain::BrainSizes)->Arg(2004)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
