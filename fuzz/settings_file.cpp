// The settings file (fixed records of a number and a text) read at start-up.
#include "braindb/settings_file.h"
#include "braindb/settings_format.h"
#include "fuzz/fuzz_bench.h"

namespace {
auto& TheBench() { return fuzzkit::Bench<fuzzkit::ShutBrain>::Once(); }
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 200000) return -1;
  TheBench().Run([&](auto& brain) {
    fuzzkit::PutFile(brain.test(), "data/DaRevidazo.dat", data, size);
    LoadSettings(brain.mind());
  });
  return 0;
}
