// A keyword cell run by the keyword interpreter, the way pattern recognition
// runs it. The first line of the input is the keyword (field 5); the lines
// after it fill fields 6 to 12 and the spare texts 1 to 4, where the
// keywords find their arguments.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"

namespace {
constexpr std::int32_t kCell = 2050;

auto& TheBench() {
  return fuzzkit::Bench<EngineTest>::Once({}, [](auto& brain) { brain.mind().shell.MessageBoxOn = 1; });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::vector<std::string> lines = fuzzkit::Lines(fuzzkit::Text(data, size));
  TheBench().Run([&](auto& brain) {
    brain.EditCell(kCell, [&](CellRecord& c) {
      c = CellRecord{};
      fuzzkit::FillFields(lines, {&c.Translation5, &c.Translation6, &c.Translation7, &c.Translation8,
                                  &c.Translation9, &c.Translation10, &c.Translation11, &c.Translation12,
                                  &c.WeightsMiscVar01, &c.WeightsMiscVar02, &c.WeightsMiscVar03,
                                  &c.WeightsMiscVar04});
    });
    DoCellKeyword(brain.mind(), kCell);
  });
  return 0;
}
