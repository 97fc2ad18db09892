// The keyword stage of the engine: the keyword of the cell that the
// translation pass found for this input runs with the keyword slider as its
// RQ; the engine files what it leaves in ToPrint as the keyword candidate.
#include <mutex>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/interpreter.h"
#include "log/log.h"
#include "keywords/keywords.h"
#include "engine/engine.h"

namespace {

void RunSourceKeyword(Mind& ai, std::int32_t cell) {
  auto& kw = ai.kw;
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  ReadCell(ai, cell);
  const CellRecord& record = ai.bd.NNExpandedFields;
  if (record.Translation5.Empty()) return;
  FillKeywordArgs(ai, record, cell);
  ++sh.ProcessCounters[150];
  en.ReplyQuality = sh.RQSlider[17];
  // Composed here, written after the run: a keyword that logs lines of its
  // own leaves its last line here instead, and the output is added to that.
  sh.ScroleLine = "K:   RQ:" + common::NumText(en.ReplyQuality) + "  keyword: " + kw.CreateAReply;
  Trace(ai, "before gosub Keywords");
  Keywords(ai);
  if (!en.ToPrint.empty()) sh.ScroleLine += ", output: " + en.ToPrint;
  Scrole(ai);
}

}  // namespace

void DoTFCellKeyword(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  auto& kw = ai.kw;
  PassCount(ai);
  kw.CreateAReply.clear();
  if (ai.engine.KeywordSourceCell != 0) RunSourceKeyword(ai, ai.engine.KeywordSourceCell);
  kw.KeywordF8.clear();
  kw.SendToCreateAReply02.clear();
  kw.CreateAReply.clear();
  if (common::Contains(ai.bd.NNExpandedFields.WeightsMiscVar02.View(), "<v:")) AddVibeValue(ai);
}

void AddVibeValue(Mind& ai) { AddVibeDigit(ai, ai.bd.NNExpandedFields.WeightsMiscVar02.Str()); }
