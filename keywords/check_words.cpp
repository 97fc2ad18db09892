// The big word list: a blank, then every word of the word zone followed by a
// blank, and the check of a text's words against it.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

constexpr size_t kBigVarTwoMax = 999999;
constexpr size_t kCheckedTextMax = 250;

// The set of words in step with BigVarTwo; rebuilt only when the text
// changed since it was made.
void IndexBigVarTwo(Keywords& kw) {
  if (kw.BigVarTwo == kw.BigVarTwoWords.Text() && !kw.BigVarTwoWords.Empty()) return;
  kw.BigVarTwoWords.Assign(kw.BigVarTwo);
}

}  // namespace

void BigVarTwoSetUp(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.BigVarTwo = " ";
  plat::Hold hold(ai.BDHold);
  const keywords::WordZone zone = keywords::TheWordZone(ai);
  // The words are read straight from the records, as a walk that reads each
  // cell up to the last it takes would see them; that cell is left in the
  // record buffer, as such a walk leaves it.
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t readable =
      file.IsOpen() && file.SizeHolds() ? std::min(zone.last, file.RecordCount()) : 0;
  std::int32_t lastRead = 0;
  for (std::int32_t n = std::max(zone.first, 1); n <= readable; ++n) {
    lastRead = n;
    const std::string_view word = CellWordOf(file.RecordBytes(n));
    if (word.empty()) continue;
    if (kw.BigVarTwo.size() + word.size() + 1 > kBigVarTwoMax) {
      Scrole(ai, "OF:  CWBV:  BigVarTwo maxed out");
      break;
    }
    kw.BigVarTwo += word;
    kw.BigVarTwo += ' ';
  }
  if (lastRead != 0) ReadCell(ai, lastRead);
}

std::string CheckWordsBigVar(Mind& ai, const std::string& text) {
  Keywords& kw = ai.kw;
  if (kw.BigVarTwo.empty()) BigVarTwoSetUp(ai);
  if (text.size() > kCheckedTextMax) {
    ShowMessage(ai, "SentenceIn larger than 250: " + text, "CheckWordsBigVar");
    return "";
  }
  IndexBigVarTwo(kw);
  std::string known;
  for (const std::string& word : common::Split(common::Lower(text), ' ')) {
    if (word.empty() || !kw.BigVarTwoWords.Contains(word)) continue;
    known += word;
    known += ' ';
  }
  return known;
}
