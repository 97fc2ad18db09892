// Speed of the location map: each "mapplace" step scans from one position and
// shows the whole map (76,800 records, 22.4 MB). Goal: a scan with hits and a
// show into the DX picture in under 300 ms; also a show alone and a build.
#include <benchmark/benchmark.h>

#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "senses/location_map.h"
#include "senses/senses.h"
#include "testing/temp_folder.h"

namespace {

struct BuiltMap {
  BuiltMap() : folder(std::vector<std::string>{"data", "image", "logs"}), mem(nullptr), ai(mem.platform(), folder.path) {
    ai.senses.DXScreen.Resize(321, 241, 0);
    LocationMap(ai, 0, 0, 1, 1);
    // Hits, so that the show has points that fade.
    Scan(0);
  }
  void Scan(float direction) {
    ai.bd.NNExpandedFields.InputCode = "111111111";
    LocationMap(ai, 38560, direction, 2, 1);
  }
  TempFolder folder;
  plat::MemoryPlatform mem;
  Mind ai;
};

void BM_ScanAndShow(benchmark::State& state) {
  BuiltMap m;
  float direction = 0;
  for (auto _ : state) {
    m.Scan(direction);
    direction = direction >= 55 ? 0 : direction + 5;
  }
}
BENCHMARK(BM_ScanAndShow)->Unit(benchmark::kMillisecond);

void BM_Show(benchmark::State& state) {
  BuiltMap m;
  for (auto _ : state) LocationMap(m.ai, 0, 0, 3, 1);
}
BENCHMARK(BM_Show)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
  BuiltMap m;
  for (auto _ : state) LocationMap(m.ai, 0, 0, 1, 1);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace
