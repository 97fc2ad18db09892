// A cell record made from the input, activated the way a link or a tag
// activates a cell: its numbers, links, codes, tag program, training-file
// name and every text field come from the input. The first line holds the
// numbers (fields 1 to 4, then the nine node links as cell and node pairs,
// blanks between them); the lines after it fill the training-file name, the
// spare texts 1 to 4 (the tag program in the fourth), the input and output
// codes and fields 5 to 12. A second cell, whose number and fields follow a
// line "--", lets links and tags land on a record of the input too.
#include <sstream>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "fuzz/fuzz_bench.h"

namespace {

constexpr std::int32_t kCell = 2005;

auto& TheBench() {
  return fuzzkit::Bench<fuzzkit::FullCellsTest>::Once({}, [](auto& brain) { brain.mind().shell.MessageBoxOn = 1; });
}

void Fill(CellRecord& c, const std::vector<std::string>& lines) {
  c = CellRecord{};
  if (lines.empty()) return;
  std::istringstream numbers(lines[0]);
  std::int32_t n = 0;
  for (int k = 1; k <= 4 && numbers >> n; ++k) c.NumberField(k) = n;
  for (int k = 1; k <= 9 && numbers >> n; ++k) {
    c.NodeToCell(k) = n;
    if (numbers >> n) c.NodeToNode(k) = n;
  }
  const std::vector<std::string> texts(lines.begin() + 1, lines.end());
  fuzzkit::FillFields(texts, {&c.WeightsFile, &c.WeightsMiscVar01, &c.WeightsMiscVar02, &c.WeightsMiscVar03,
                              &c.WeightsMiscVar04, &c.InputCode, &c.OutputCode, &c.Translation5, &c.Translation6,
                              &c.Translation7, &c.Translation8, &c.Translation9, &c.Translation10,
                              &c.Translation11, &c.Translation12});
}

}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  const std::vector<std::string> lines = fuzzkit::Lines(fuzzkit::Text(data, size));
  std::vector<std::string> first, second;
  bool inSecond = false;
  for (const auto& line : lines) {
    if (!inSecond && line == "--") {
      inSecond = true;
      continue;
    }
    (inSecond ? second : first).push_back(line);
  }
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    brain.EditCell(kCell, [&](CellRecord& c) { Fill(c, first); });
    if (!second.empty()) {
      std::int32_t other = 0;
      std::istringstream(second[0]) >> other;
      if (other > 0 && other <= 4000 && other != kCell) {
        second.erase(second.begin());
        brain.EditCell(other, [&](CellRecord& c) { Fill(c, second); });
      }
    }
    NNActivateCell(ai, kCell, "fuzz");
  });
  return 0;
}
