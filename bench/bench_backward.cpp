// Speed of the NNEBackward reply on 100,000 cells: every word cell is looked
// at for links back to the keyword's and the start cell on each input. The
// figure is the time of one reply.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::int32_t kCells = 100000;
constexpr std::int32_t kSubject = 2001;
constexpr std::int32_t kKeyword = 2002;

// A database of kCells word cells laid down in one write; every hundredth
// cell links back to the subject's or the keyword's cell.
class LinkedBrain {
 public:
  LinkedBrain() {
    folder_ = testkit::MakeTempFolder("bench_backward");
    common::MakeFolder(folder_ + "data");
    std::string bytes(static_cast<size_t>(kCells) * cellfmt::kRecordSize, '\0');
    for (std::int32_t n = 1; n <= kCells; ++n) {
      CellRecord cell;
      if (n == 1) {
        cell.Node01ToCell = kCells;
        cell.Node02ToCell = 2000;
        cell.Translation6 = "brain_length";
      } else {
        cell.Translation6 = n == kSubject ? "cat" : n == kKeyword ? "eats" : "word" + std::to_string(n);
        cell.Translation4 = 2;
        cell.Translation12 = "a description of the word, as many cells have one";
        for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = 2000 + (n * 7 + k) % (kCells - 2000);
        if (n % 100 == 0) cell.NodeToCell(5) = n % 200 == 0 ? kSubject : kKeyword;
      }
      EncodeCell(cell,
                 reinterpret_cast<unsigned char*>(bytes.data()) + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
    }
    std::ofstream(folder_ + "data/BrainDatabase.dat", std::ios::binary) << bytes;
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
  }
  ~LinkedBrain() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }

 private:
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

void BM_NNEBackward(benchmark::State& state) {
  LinkedBrain brain;
  Mind& ai = brain.ai();
  ai.shell.RQSlider[34] = 3;
  ai.gen.ParameterStates[1] = "cat";
  ai.gen.ParameterStates[9] = "eats";
  for (auto _ : state) {
    ai.engine.OutPutFiltre[15].clear();
    NNEBackward(ai);
    benchmark::DoNotOptimize(ai.engine.OutPutFiltre[15]);
  }
  state.counters["cells"] = kCells;
}
// A fixed number of iterations builds the database once per benchmark.
BENCHMARK(BM_NNEBackward)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
