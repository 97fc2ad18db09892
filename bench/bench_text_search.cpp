// Speed of the text-file search as the RAS generator runs it on every input:
// 100 text files of 20 MB in all, with a matching line every 1,000 lines,
// searched from the page cache into the HTML results page.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr int kFiles = 100;
constexpr size_t kTotalBytes = 20u * 1000 * 1000;
constexpr int kHitEvery = 1000;

// A start folder with the files, their index named by cell 819 and a brain.
class SearchFolder {
 public:
  SearchFolder() {
    folder_ = testkit::MakeTempFolder("bench_text_search");
    for (const char* sub : {"data", "text", "readout"}) common::MakeFolder(folder_ + sub);
    const std::string filler =
        "an ordinary line of text about the weather, the garden and what happened today";
    const std::string hit = "a line that speaks of the Blue Whale and of the sea it swims in all day";
    // The 2 counts the "\r\n" of a line: the filler's 78 characters make 80 bytes, so each file's
    // share of 200,000 bytes gives 2,500 lines.
    const size_t lines = kTotalBytes / kFiles / (filler.size() + 2);
    std::vector<std::string> index;
    int lineNumber = 0;
    for (int f = 1; f <= kFiles; ++f) {
      std::string bytes;
      for (size_t l = 0; l < lines; ++l) bytes += (++lineNumber % kHitEvery == 0 ? hit : filler) + "\r\n";
      const std::string path = folder_ + "text/file" + std::to_string(f) + ".txt";
      common::WriteFileBytes(path, bytes);
      // Summed from what was written, since a hit line is 7 bytes shorter than a filler line and
      // the total falls a little under kTotalBytes.
      bytes_ += bytes.size();
      index.push_back(path);
    }
    hits_ = lineNumber / kHitEvery;
    common::WriteLines(folder_ + "data/indexfiles.txt", index);
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
    // A reference to the record WriteCell takes its fields from; it is cleared before each cell so
    // that 819 does not inherit the link of cell 1.
    CellRecord& c = mind_->bd.NNExpandedFields;
    c = CellRecord{};
    c.Node01ToCell = 2000;
    WriteCell(*mind_, 1);
    c = CellRecord{};
    c.Translation11 = "data\\indexfiles.txt";
    WriteCell(*mind_, 819);
  }
  ~SearchFolder() {
    // The Mind goes before its folder is removed and before platform_, which it was built on.
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }
  size_t bytes() const { return bytes_; }
  int hits() const { return hits_; }

 private:
  std::string folder_;
  size_t bytes_ = 0;
  int hits_ = 0;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

void BM_SearchTwentyMegabytes(benchmark::State& state) {
  SearchFolder folder;
  Mind& ai = folder.ai();
  for (auto _ : state) {
    // Set again on every pass, so that each search starts from the same values whatever the last
    // one left there.
    ai.engine.ToPrint = "blue whale";
    ai.kw.FixWeardFault = "blue whale";
    ai.kw.SearchInfoFile = 819;
    ai.kw.SearchQuiet = 1;
    SearchTextFile(ai, "RAS...subject");
  }
  state.counters["files"] = ai.kw.FilesSearched;
  state.counters["MB"] = static_cast<double>(folder.bytes()) / 1e6;
  // The number of hits written into the files, not a count reported by the search.
  state.counters["hits"] = folder.hits();
}
BENCHMARK(BM_SearchTwentyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
