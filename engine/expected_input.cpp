// Expected input: after a question cell has set up a wait (the keyword
// "expectedininput"), every input is tested for the two words the awaited
// cell expects. A match queues or replaces the input; a miss repeats the
// question until cell 811's limit of reminders is passed.
#include <mutex>

#include "braindb/braindb.h"
#include "engine/internal.h"
#include "shell/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kReminderCell = 811;
constexpr std::int32_t kQueueFollowUp = 68;
constexpr std::int32_t kReplaceInput = 69;

void EndWait(Engine& en) {
  en.EIAskCount = 0;
  en.EIActive = 0;
  en.ReplacedEIVar = 0;
}

// The input holds the expected word (or is it): act on the awaited cell's
// field 4 with the follow-up.
bool MatchExpected(Mind& ai, const CellRecord& awaited, const std::string& word, const std::string& followUp,
                   int counter) {
  Engine& en = ai.engine;
  if (!common::Contains(en.AiInput, word) && en.AiInput != word) return false;
  ++ai.shell.ProcessCounters[counter];
  if (awaited.Translation4 == kQueueFollowUp) QueueInput(ai, followUp);
  if (awaited.Translation4 == kReplaceInput) {
    en.ProcessMode = 7;
    en.AiInput = followUp;
  }
  en.ReplyQuality = ai.shell.RQSlider[16];
  EndWait(en);
  Scrole(ai, "EI:         message...ExpectedInput..." + word + ", resetting ReplacedEIVar");
  return true;
}

}  // namespace

void ExpectedInput(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  if (en.ReplacedEIVar < 2) return;
  en.ReplyQuality = 1;
  // A cell past the end of the database can never be answered: the wait ends
  // instead of testing whatever record the buffer held.
  if (!ReadCell(ai, en.ReplacedEIVar)) {
    Scrole(ai, "EI:         awaited cell" + Num(en.ReplacedEIVar) + " is not in the database, wait ended");
    EndWait(en);
    en.ReplyQuality = 0;
    return;
  }
  const CellRecord awaited = ai.bd.NNExpandedFields;
  const std::string word8 = awaited.Translation8;
  const std::string word9 = awaited.Translation9;
  MatchExpected(ai, awaited, word8, awaited.Translation10, 137);
  MatchExpected(ai, awaited, word9, awaited.Translation11, 138);

  en.MiscVar = " " + word8 + " or " + word9 + ". ";
  en.TempToPrint = "EI:         word expected in input" + en.MiscVar + "Please answer the question " + en.ExpectedQuestion;
  if (en.ReplyQuality >= 3) return;
  ReadCell(ai, kReminderCell);
  const CellRecord& limit = ai.bd.NNExpandedFields;
  ++en.EIAskCount;
  en.ReplyQuality = ai.shell.RQSlider[16];
  if (en.EIAskCount > limit.Translation2) {
    en.ToPrint = limit.Translation11;
    EndWait(en);
    return;
  }
  en.ToPrint = en.TempToPrint;
}
