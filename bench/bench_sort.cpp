// Sorting a Brain Database of 100,000 cells: word cells of every zone in
// mixed order, each with links and a cell reference to renumber.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;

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
  for (auto _ : state) SortBrain(ai, "Keyword");
  state.counters["cells"] = kCells;
  CloseBrainDatabase(ai);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SortBrain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
