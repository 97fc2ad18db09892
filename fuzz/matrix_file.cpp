// A matrix file: the cell numbers it lists are activated in turn.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "fuzz/fuzz_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  fuzzkit::Fixed<CellsTest> brain;
  Mind& ai = brain.mind();
  ai.shell.MessageBoxOn = 1;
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
  fuzzkit::PutFile(brain.test(), "text/fuzz.mtx", data, size);
  ai.kw.SendToCreateAReply02 = "text\\fuzz.mtx";
  NNWorkMatrix(ai);
  return 0;
}
