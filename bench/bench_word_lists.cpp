// Speed of the text extraction and of the word check: a page of 1 MB of
// distinct sentences cut into pieces with the memory platform (goal: under
// 1 s), and a text of 250 characters checked against a word list of 100,000
// words built once (goal: under 1 ms).
#include <filesystem>
#include <memory>
#include <string>

#include "benchmark/benchmark.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace {

constexpr size_t kPageBytes = 1000 * 1000;
constexpr int kListWords = 100000;

class WordFolder {
 public:
  WordFolder() {
    folder_ = testkit::MakeTempFolder("bench_word_lists");
    for (const char* sub : {"data", "text", "readout"}) common::MakeFolder(folder_ + sub);
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
  }
  ~WordFolder() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Mind& ai() { return *mind_; }
  std::string Path(const std::string& name) const { return folder_ + name; }

 private:
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

void BM_ExtractAMegabytePage(benchmark::State& state) {
  WordFolder folder;
  std::string page;
  for (int n = 1; page.size() < kPageBytes; ++n) {
    page += "<p>Sentence number " + std::to_string(n) + " tells of the <b>garden</b> and the weather today.</p>";
    if (n % 20 == 0) page += "\r\n";
  }
  common::WriteFileBytes(folder.Path("text/page.htm"), page);
  Mind& ai = folder.ai();
  ai.bd.NNExpandedFields = CellRecord{};
  for (auto _ : state) ExtractWordsFile(ai, "text/page.htm", 1);
  state.counters["BigVar"] = static_cast<double>(ai.kw.BigVar.size());
}
BENCHMARK(BM_ExtractAMegabytePage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CheckWordsAgainstAHundredThousandWords(benchmark::State& state) {
  WordFolder folder;
  Mind& ai = folder.ai();
  ai.kw.BigVarTwo = " ";
  for (int n = 0; n < kListWords; ++n) ai.kw.BigVarTwo += "word" + std::to_string(n) + " ";
  std::string text;
  for (int n = 0; text.size() < 240; n += 997) text += "word" + std::to_string(n) + " other ";
  text = text.substr(0, 250);
  CheckWordsBigVar(ai, text);  // the list is indexed once
  for (auto _ : state) benchmark::DoNotOptimize(CheckWordsBigVar(ai, text));
}
BENCHMARK(BM_CheckWordsAgainstAHundredThousandWords)->Unit(benchmark::kMicrosecond);

}  // namespace
