// One exchange (the input taken from the input box to the reply delivered and
// the per-input state cleared) on the in-memory platform, on grown brains of
// 100,000 and 400,000 cells (bench/brain_cache.h) and on the new brain of the
// first start: median, 99th percentile and largest of 1,000 exchanges. Memory:
// the anonymous resident size beside the resident part of the mapped database.
#include "bench/exchange.h"

namespace {

void BM_ExchangeMemoryPlatform(benchmark::State& state) {
  plat::MemoryPlatform mem;
  benchexchange::Run(state, mem.platform(), static_cast<std::int32_t>(state.range(0)), benchexchange::EnterOnMemoryPlatform);
}
BENCHMARK(BM_ExchangeMemoryPlatform)->Apply(benchbrain::BrainSizes)->Arg(2004)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
