// The CSV file of word cells, imported over a small Brain Database.
#include "braindb/braindb.h"
#include "fuzz/fuzz_bench.h"

namespace {
auto& TheBench() { return fuzzkit::Bench<fuzzkit::WordBrain>::Once(); }
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return -1;
  TheBench().Run([&](auto& brain) {
    fuzzkit::PutFile(brain.test(), "TFToCSV.csv", data, size);
    ImportFromCSV(brain.mind());
  });
  return 0;
}
