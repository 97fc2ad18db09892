// The answer to a pending "if8or9do10or11" question: an input equal to one
// of the two answers the question cell waits for gets that cell's field 10
// or 11 as the reply. (It has nothing to do with the fetcher program.)
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {
constexpr std::int32_t kQueueType = 68;
}  // namespace

void FetcherResult(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  if (kw.IfQuestionCell == 0) return;
  std::string reply;
  std::int32_t operation = 0, type = 0;
  {
    plat::Hold hold(ai.BDHold);
    if (!ReadCell(ai, kw.IfQuestionCell)) return;
    const CellRecord& cell = ai.bd.NNExpandedFields;
    // The input that asked the question does not answer it.
    if (en.AiInput == cell.Translation6.View()) return;
    if (en.AiInput == kw.IfAnswer8) {
      reply = cell.Translation10.Str();
    } else if (en.AiInput == kw.IfAnswer9) {
      reply = cell.Translation11.Str();
    } else {
      return;
    }
    operation = cell.Translation2;
    type = cell.Translation4;
  }
  en.ToPrint = reply;
  en.ReplyQuality = ai.shell.RQSlider[16];
  if (type == kQueueType) QueueInput(ai, en.ToPrint);
  if (operation == kQueueType) QueueInput(ai, en.ToPrint);
  Scrole(ai, common::Cut("EI2: RQ:" + common::NumText(en.ReplyQuality) + ", " + en.ToPrint, common::kScrollLineMax));
  kw.IfQuestionCell = 0;
  kw.IfAnswer8.clear();
  kw.IfAnswer9.clear();
}
