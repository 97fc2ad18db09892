// Speed of the scans of the pixel buffer on a 640 x 480 picture with the DX
// window on (the goals: the grey-level classification with all neighbour
// groups on and the classifier over 307,200 pixels with ten functions on
// under 30 ms each; one pass of the image scan, classifying, drawing and
// counting, under 50 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "senses/image_scan.h"
#include "senses/senses.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kKeywordCell = 2100;

// A large picture of coloured squares on a grey ramp, with the DX window on
// and a keyword cell read into the record buffer.
struct LargePicture {
  LargePicture() : folder(std::vector<std::string>{"data"}), mem(nullptr), ai(mem.platform(), folder.path) {
    ai.senses.DXLarge = 1;
    ai.senses.DXStep = 1;
    ai.senses.DXScreen.Resize(641, 481, 0);
    ai.shell.RQSlider[5] = 1;
    OpenBrainDatabase(ai);
    for (int y = 1; y <= 484; ++y)
      for (int x = 1; x <= 644; ++x) {
        const bool square = (x / 40 + y / 40) % 3 == 0;
        const std::int32_t ramp = (x + y) % 256;
        SetBufferPixel(ai, x, y, square ? 200 + 40 * 256 + 30 * 65536 : ramp * 0x010101);
      }
  }
  void Keyword(int function, int tolerance, int startRow) {
    CellRecord& cell = ai.bd.NNExpandedFields;
    cell = CellRecord{};
    cell.Translation1 = function;
    cell.Translation2 = 20;
    cell.Translation3 = tolerance;
    cell.Translation4 = startRow;
    cell.Translation7 = "blue";
    cell.Translation8 = "clear";
    cell.Translation10 = "6000";
    WriteCell(ai, kKeywordCell);
    ai.kw.KeywordCell = kKeywordCell;
  }
  TempFolder folder;
  plat::MemoryPlatform mem;
  Mind ai;
};

void BM_GreyTypeAllGroups(benchmark::State& state) {
  LargePicture p;
  p.Keyword(19, 20, 240);
  for (auto _ : state) {
    ReadCell(p.ai, kKeywordCell);
    CPGreyType(p.ai);
  }
}
BENCHMARK(BM_GreyTypeAllGroups)->Unit(benchmark::kMillisecond);

void BM_PixelColourTenFunctions(benchmark::State& state) {
  LargePicture p;
  p.Keyword(25, 20, 240);
  Senses& se = p.ai.senses;
  for (int f : {0, 5, 8, 11, 12, 14, 18, 20, 22, 24}) se.ISFFlag[static_cast<size_t>(f)] = 1;
  se.GreyBandSelect.fill(1);
  se.ParsedRGB = {0, 100, 100, 100};
  for (auto _ : state) {
    ResetPixelColourState(p.ai);
    std::int32_t sum = 0;
    for (int y = 1; y <= 480; ++y)
      for (int x = 1; x <= 640; ++x) sum += CPPixelColour(p.ai, BufferPixel(p.ai, x, y), y > 240 ? 1 : 0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PixelColourTenFunctions)->Unit(benchmark::kMillisecond);

void BM_ScanPassLarge(benchmark::State& state) {
  LargePicture p;
  // Function 2 codes the squares; about half of them lie in the band area.
  p.Keyword(2, 20, 240);
  for (auto _ : state) {
    ReadCell(p.ai, kKeywordCell);
    ColourProcessor(p.ai, "imagescanfunctions");
  }
}
BENCHMARK(BM_ScanPassLarge)->Unit(benchmark::kMillisecond);

}  // namespace
