// The CSV file of word cells, imported over a small Brain Database.
#include "braindb/braindb.h"
#include "fuzz/fuzz_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return -1;
  fuzzkit::Fixed<fuzzkit::WordBrain> brain;
  fuzzkit::PutFile(brain.test(), "TFToCSV.csv", data, size);
  ImportFromCSV(brain.mind());
  return 0;
}
