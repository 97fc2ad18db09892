// Speed of the number <-> text conversions that every log line goes through.
#include <benchmark/benchmark.h>

#include "common/common.h"

static void BM_NumText(benchmark::State& state) {
  long long n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(common::NumText(n++));
}
BENCHMARK(BM_NumText);

static void BM_TextToNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(common::TextToNumber("  -1234.5678 rest"));
}
BENCHMARK(BM_TextToNumber);
