// The DT reply (output kind 20): the whole input as one 9-bit code goes into
// every input word cell; each cell's network runs on it, and the words of the
// cells that the "1" digits of its output code point to (node k for digit k)
// make the reply. What produced the reply stays in DTInputCode, DTNodeCells
// and DTLearningEntries for DT learning.
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr int kSlot = 20;
constexpr std::int32_t kFilterCell = 924;
constexpr size_t kFilterWordLimit = 200;
constexpr size_t kReplyLimit = 220;
constexpr std::int32_t kLargestCode = 511;

std::string Num(long long n) { return common::NumText(n); }

// The extra excluded word types, from cell 924 unless its word is too long.
void ReadFilterTypes(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Generators& g = ai.gen;
  g.FilterTypeList.clear();
  ReadCell(ai, kFilterCell);
  const CellRecord& r = ai.bd.NNExpandedFields;
  if (r.Translation6.Length() < kFilterWordLimit) g.FilterTypeList = r.Translation11.Str();
}

// Every input word cell gets the code before any of them is activated. A
// number outside the database is not written (it would store a copy of
// another cell there).
void GiveCode(Mind& ai, const std::string& code) {
  plat::Hold hold(ai.BDHold);
  const CountedCells<300>& list = ai.engine.InputCellList;
  for (int i = 1; i <= list.Count; ++i) {
    const std::int32_t c = list.Entry[i];
    ai.cells.ProcessCellNumber = c;
    if (c < 2 || c > ai.bd.BDLastEntry || !ReadCell(ai, c)) continue;
    ai.bd.NNExpandedFields.InputCode = code;
    WriteCell(ai, c);
  }
}

// Runs input cell i (1-based) and notes the linked cells of its "1" digits.
void RunInputCell(Mind& ai, int i) {
  Generators& g = ai.gen;
  const std::int32_t c = ai.engine.InputCellList.Entry[i];
  ai.cells.ProcessCellNumber = c;
  Trace(ai, "RiziroVuvazud" + Num(c) + " " + ai.cells.NNUseThisCode);
  if (c > 1 && c <= ai.bd.BDLastEntry) {
    NNActivateCell(ai, c, "RiziroVuvazud");
  } else {
    Scrole(ai, std::string("DT:  ERROR") + "  cell number out of range:" + Num(c));
  }
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, c);
  const CellRecord& r = ai.bd.NNExpandedFields;
  const std::string out = r.OutputCode.Str();
  for (int k = 1; k <= 9; ++k) {
    if (static_cast<size_t>(k) > out.size() || out[static_cast<size_t>(k) - 1] != '1') continue;
    const std::int32_t linked = r.NodeToCell(k);
    g.DTNodeCells[static_cast<size_t>(9 * (i - 1) + k)] = linked;
    if (linked == 0) continue;
    g.DTLearningEntries[static_cast<size_t>(++g.DTCount)] = c;
  }
}

// The words of the linked cells, each usable word once, below 220 characters.
std::string Reply(Mind& ai) {
  const Generators& g = ai.gen;
  std::string reply;
  const int entries = 9 * ai.engine.InputCellList.Count;
  for (int j = 1; j <= entries && j < static_cast<int>(g.DTNodeCells.size()); ++j) {
    const std::int32_t cell = g.DTNodeCells[static_cast<size_t>(j)];
    if (cell == 0) continue;
    const auto [word, type] = WordAndTypeOf(ai, cell);
    if (FilterWordType(ai, type) == 0 && word.size() + reply.size() < kReplyLimit &&
        !common::Contains(reply, word))
      reply += word + " ";
    Trace(ai, "RiziroVuvazud...word numbers:" + Num(cell) + " word: " + word);
  }
  return reply;
}

}  // namespace

void RiziroVuvazud(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  if (ai.shell.RQSlider[32] == 0) return;
  ReadFilterTypes(ai);
  g.DTNodeCells.fill(0);
  g.DTLearningEntries.fill(0);
  g.DTCount = 0;
  Trace(ai, "RiziroVuvazud...SCAsNumber:" + Num(en.SentenceValue));
  if (en.SentenceValue > kLargestCode)
    while (en.SentenceValue >= kLargestCode) en.SentenceValue /= 2;
  const std::string code = ConvertToBinary09(en.SentenceValue);
  g.DTInputCode = code;
  Trace(ai, "RiziroVuvazud...SCAsNumber as binary:" + code + Num(en.InputCellList.Count));
  GiveCode(ai, code);
  for (int i = 1; i <= en.InputCellList.Count; ++i) RunInputCell(ai, i);

  const std::string reply = common::TrimRight(Reply(ai));
  en.OutPutFiltre[kSlot] = reply;
  en.OutPutRQ[kSlot] = reply.empty() ? 0 : ai.shell.RQSlider[32];
  if (reply.empty()) {
    en.NoOutputList += "DT ";
  } else {
    Scrole(ai, "DT:  RQ:" + Num(en.OutPutRQ[kSlot]) + "  " + reply);
  }
  en.SentenceValue = 0;
}
