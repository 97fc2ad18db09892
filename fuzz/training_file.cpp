// A training file of code pairs: loaded into the Brain editor's training box
// and trained by the genetic trainer for one generation.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "fuzz/fuzz_kit.h"

namespace {
// The cells fixture with the Brain editor's controls open to the target.
class EditorBrain : public CellsTest {
 public:
  using CellsTest::OpenEditor;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  fuzzkit::Fixed<EditorBrain> brain;
  Mind& ai = brain.mind();
  ai.shell.MessageBoxOn = 1;
  ai.shell.MaxGenerationsText = "1";
  brain.OpenEditor();
  fuzzkit::PutFile(brain.test(), "weights/fuzz.nnt", data, size);
  ai.bd.NNExpandedFields.WeightsFile = "fuzz.nnt";
  NNELoadTrain(ai);
  ai.cells.NNTrainFile = "fuzz.nnt";
  NNTrain(ai);
  return 0;
}
