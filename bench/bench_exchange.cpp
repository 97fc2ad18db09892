// One exchange (the input taken from the input box to the reply delivered and
// the per-input state cleared) on the in-memory platform, on a grown brain of
// 100,000 cells and on the new brain of the first start. Memory: the
// anonymous resident size beside the resident part of the mapped database.
#include "bench/exchange.h"

namespace {

void BM_ExchangeMemoryPlatform(benchmark::State& state) {
  plat::MemoryPlatform mem;
  benchexchange::Run(state, mem.platform(), static_cast<std::int32_t>(state.range(0)));
}
BENCHMARK(BM_ExchangeMemoryPlatform)->Arg(100000)->Arg(2004)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
