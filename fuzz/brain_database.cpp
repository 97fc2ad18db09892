// The Brain Database file as the start-up meets it: opened, its system cells
// set up, checked, fixed, sorted, and its last entry found.
#include "braindb/braindb.h"
#include "fuzz/fuzz_bench.h"

namespace {
// A handful of records keeps each run short; the input may end inside one.
constexpr std::size_t kMaxBytes = 8 * 5108 + 100;

auto& TheBench() { return fuzzkit::Bench<fuzzkit::ShutBrain>::Once(); }
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxBytes) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    fuzzkit::PutFile(brain.test(), "data/BrainDatabase.dat", data, size);
    if (!StartBrainDatabase(ai)) return;
    CheckBrainFields(ai, "startup");
    CheckFix(ai, "startup");
    SortBrain(ai, "StarUp");
    FindNNELastEntry(ai);
    for (std::int32_t n = 1; n <= ai.bd.BDLastEntry && n <= 16; ++n) ReadCell(ai, n);
    CloseBrainDatabase(ai);
  });
  return 0;
}
