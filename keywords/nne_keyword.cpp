// The keyword tags of a tag program: the activated cell's keyword runs, and
// the text that the activation had already produced is kept behind its
// output, unless the word's result replaces the text.
#include <algorithm>
#include <array>
#include <string_view>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/interpreter.h"
#include "log/log.h"
#include "keywords/keywords.h"

namespace {

// Returning words whose result is the whole text.
constexpr std::array<std::string_view, 7> kReplacingWords = {
    "sum", "encript", "autolearn", "reverse", "fileconnections", "functionrq", "minutesadd"};

bool Replaces(const std::string& word) {
  return std::find(kReplacingWords.begin(), kReplacingWords.end(), word) != kReplacingWords.end();
}

}  // namespace

void NNEKeyword(Mind& ai) {
  auto& kw = ai.kw;
  Engine& en = ai.engine;
  const CellRecord& record = ai.bd.NNExpandedFields;
  const std::string kept = common::Lower(record.Translation5.View()) == "filesearch" ? "" : en.ToPrint;
  ++ai.shell.ProcessCounters[17];
  FillKeywordArgs(ai, record, ai.cells.ProcessCellNumber);
  Trace(ai, "NNEKeyword: " + kw.CreateAReply);
  Keywords(ai);
  Trace(ai, "NNEKeyword...just after keywords...ToPrint: " + en.ToPrint);
  Trace(ai, "NNEKeyword...just after keywords...CreateAReply: " + kw.CreateAReply);
  if (!Replaces(kw.CreateAReply) && !common::Contains(en.ToPrint, kept)) en.ToPrint += kept;
  Trace(ai, "NNEKeyword...just after fix...ToPrint: " + en.ToPrint);
  kw.CreateAReply.clear();
  if (common::Contains(ai.bd.NNExpandedFields.WeightsMiscVar02.View(), "<v:")) AddVibeValue(ai);
  kw.KeywordCell = 0;
}
