// The word-in-file search behind the keyword "filesearch": the lines of one
// file that hold a word are counted into system cell 1600, where other cells
// read the count through its input code, and the first of them are gathered
// into a short reply with the words of a filter list left out.
#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr std::int32_t kWordSearchCell = 1600;
// The line buffer BigVar.
constexpr size_t kBigVarMax = 999990;
// The gathered text stays under this length.
constexpr size_t kCollectMax = 200;

// The count into cell 1600: a 9-bit input code and a number text.
void RecordCount(Mind& ai, std::int32_t count) {
  CellRecord& c = ai.bd.NNExpandedFields;
  if (!ReadCell(ai, kWordSearchCell)) c = CellRecord{};
  c.InputCode = count == 0 ? std::string("000000000") : std::string(ConvertToBinary09(count));
  c.Translation7 = common::NumText(count);
  WriteCell(ai, kWordSearchCell);
}

}  // namespace

std::string WordInFileSearch(Mind& ai, const std::string& word, const std::string& filter) {
  plat::Hold hold(ai.BDHold);
  Keywords& kw = ai.kw;
  std::int32_t count = 0;
  std::string collected;
  // Every line is searched whole, however long: the count written below is
  // this search's, which cells read as its result.
  keywords::NamedReads reads(ai, "filesearch");
  keywords::LineReader file(kBigVarMax, reads.Budget());
  if (file.Open(common::StartPath(ai.StartFolder, kw.FulLocation))) {
    while (file.ReadLine(kw.BigVar)) {
      if (!common::Contains(kw.BigVar, word)) continue;
      ++count;
      ai.log.ScroleLine = "SBD:        word found: " + word;
      if (collected.size() + kw.BigVar.size() < kCollectMax)
        collected = SentenceFilter(ai, collected + " " + kw.BigVar, filter);
    }
  }
  if (count == 0) ai.log.ScroleLine = "SEARCH:     not found: " + word + "_no";
  // The count of a search stopped at its bound is the count of what it read.
  RecordCount(ai, count);
  reads.Say();
  return collected;
}

std::string SentenceFilter(Mind& ai, const std::string& text, const std::string& filter) {
  std::string result;
  std::string current;
  auto keep = [&] { return !common::Contains(filter, current); };
  for (char c : text) {
    if (c != ' ') {
      current += c;
      continue;
    }
    if (keep()) result += current + " ";
    current.clear();
  }
  if (!current.empty() && keep()) result += current;
  Trace(ai, "keywords...FileSearch...SentenceFilter:" + result);
  return common::TrimRight(result);
}
