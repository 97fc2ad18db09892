// A tagged-text file of cell blocks, read back into a small Brain Database.
#include "braindb/braindb.h"
#include "fuzz/fuzz_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return -1;
  fuzzkit::Fixed<fuzzkit::WordBrain> brain;
  fuzzkit::PutFile(brain.test(), "text/cells.txt", data, size);
  TBD(brain.mind(), "text\\cells.txt");
  return 0;
}
