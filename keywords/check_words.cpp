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
  if (kw.BigVarTwo == kw.BigVarTwoIndexed && !kw.BigVarTwoWords.empty()) return;
  kw.BigVarTwoWords.clear();
  for (const std::string& word : common::Split(kw.BigVarTwo, ' '))
    if (!word.empty()) kw.BigVarTwoWords.insert(word);
  kw.BigVarTwoIndexed = kw.BigVarTwo;
}

}  // namespace

void BigVarTwoSetUp(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.BigVarTwo = " ";
  plat::Hold hold(ai.BDHold);
  const keywords::WordZone zone = keywords::TheWordZone(ai);
  for (std::int32_t n = zone.first; n <= zone.last; ++n) {
    if (!ReadCell(ai, n)) break;
    const std::string word = ai.bd.NNExpandedFields.Translation6.Str();
    if (word.empty()) continue;
    if (kw.BigVarTwo.size() + word.size() + 1 > kBigVarTwoMax) {
      Scrole(ai, "OF:  CWBV:  BigVarTwo maxed out");
      break;
    }
    kw.BigVarTwo += word;
    kw.BigVarTwo += ' ';
  }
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
    if (word.empty() || !kw.BigVarTwoWords.count(word)) continue;
    known += word;
    known += ' ';
  }
  return known;
}
