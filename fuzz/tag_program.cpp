// A cell's tag program, walked by the tag interpreter. The first line of the
// input is the program; the lines after it fill fields 7 to 12 and the spare
// texts 1 to 3 of the cell (the fields the tags jump to and read).
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "fuzz/fuzz_bench.h"

namespace {

constexpr std::int32_t kCell = 2005;

auto& TheBench() {
  return fuzzkit::Bench<fuzzkit::FullCellsTest>::Once({}, [](auto& brain) { brain.mind().shell.MessageBoxOn = 1; });
}

}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::vector<std::string> lines = fuzzkit::Lines(fuzzkit::Text(data, size));
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    brain.EditCell(kCell, [&](CellRecord& c) {
      c = CellRecord{};
      fuzzkit::FillFields(lines, {&c.WeightsMiscVar04, &c.Translation7, &c.Translation8, &c.Translation9,
                                  &c.Translation10, &c.Translation11, &c.Translation12, &c.WeightsMiscVar01,
                                  &c.WeightsMiscVar02, &c.WeightsMiscVar03});
    });
    ReadCell(ai, kCell);
    ai.cells.ProcessCellNumber = kCell;
    ai.cells.LookUpCell = 0;
    ai.cells.NNOut = "000000000";
    ai.cells.NNIn = "000000000";
    NNETags(ai);
  });
  return 0;
}
