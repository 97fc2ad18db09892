// A training file of code pairs: loaded into the Brain editor's training box
// and trained by the genetic trainer for one generation.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "fuzz/fuzz_bench.h"

namespace {
// The cells fixture with the Brain editor's controls open to the target.
class EditorBrain : public fuzzkit::FullCellsTest {
 public:
  using CellsTest::OpenEditor;
};

auto& TheBench() {
  return fuzzkit::Bench<EditorBrain>::Once({}, [](auto& brain) {
    brain.mind().shell.MessageBoxOn = 1;
    brain.mind().shell.MaxGenerationsText = "1";
    brain.OpenEditor();
  });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    fuzzkit::PutFile(brain.test(), "weights/fuzz.nnt", data, size);
    ai.bd.NNExpandedFields.WeightsFile = "fuzz.nnt";
    NNELoadTrain(ai);
    ai.cells.NNTrainFile = "fuzz.nnt";
    NNTrain(ai);
  });
  return 0;
}
