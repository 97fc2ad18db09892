// A matrix file: the cell numbers it lists are activated in turn.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "fuzz/fuzz_bench.h"

namespace {
auto& TheBench() {
  return fuzzkit::Bench<fuzzkit::FullCellsTest>::Once(
      [](auto& brain) {
        // A few cells for the list to reach: a copy cell and a cell with a tag.
        brain.EditCell(2001, [](CellRecord& c) {
          c = CellRecord{};
          c.InputCode = "110000000";
          c.WeightsMiscVar01 = "cell IN to cell OUT";
        });
        brain.EditCell(2002, [](CellRecord& c) {
          c = CellRecord{};
          c.Translation7 = "matrix";
          c.WeightsMiscVar04 = "<f7-ifa>";
        });
      },
      [](auto& brain) { brain.mind().shell.MessageBoxOn = 1; });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    fuzzkit::PutFile(brain.test(), "text/fuzz.mtx", data, size);
    ai.kw.SendToCreateAReply02 = "text\\fuzz.mtx";
    NNWorkMatrix(ai);
  });
  return 0;
}
