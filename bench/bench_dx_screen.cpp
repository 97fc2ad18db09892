// Speed of the DX screen's pixel access: every pixel of the large screen read
// and written once, and the copies between the screen and the pixel buffer
// (the goal: under 10 ms each).
#include <benchmark/benchmark.h>

#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "senses/senses.h"
#include "testing/temp_folder.h"

namespace {

struct LargeScreen {
  LargeScreen() : mem(nullptr), ai(mem.platform(), folder.path) {
    ai.senses.DXLarge = 1;
    ai.senses.DXStep = 1;
    ai.senses.DXScreen.Resize(641, 481, 0);
    ai.shell.RQSlider[5] = 1;
  }
  TempFolder folder;
  plat::MemoryPlatform mem;
  Mind ai;
};

void BM_EveryPixelReadAndWritten(benchmark::State& state) {
  LargeScreen s;
  for (auto _ : state) {
    for (int y = 1; y <= 480; ++y)
      for (int x = 1; x <= 640; ++x) SetScreenPixel(s.ai, x, y, ScreenPixel(s.ai, x, y) + 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EveryPixelReadAndWritten)->Unit(benchmark::kMillisecond);

void BM_ScreenToBufferAndBack(benchmark::State& state) {
  LargeScreen s;
  for (auto _ : state) {
    DXWindowToBuffer(s.ai);
    ImageShow(s.ai);
  }
}
BENCHMARK(BM_ScreenToBufferAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
