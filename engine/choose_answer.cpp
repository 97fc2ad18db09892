// ChooseAnswer: one-shot RQ boosts, the history cells of the main output
// kinds, the repeat test against the last nine replies, the choice of the
// candidate with the highest RQ (the earlier kind on a tie), the runner-up
// when the winner repeats the last delivered text, the previous-answer ring
// and the emotion fallback.
#include <array>
#include <mutex>

#include "braindb/braindb.h"
#include "common/shows_nothing.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

// The history cell of each output kind (0: none). Kind 2 keeps only this
// cycle's candidate.
constexpr std::array<std::int32_t, kOutputKinds + 1> kHistoryCell = {
    0, 1031, 1009, 0, 0, 1010, 0, 1006, 1132, 1012, 0, 0, 0, 1029,
    1041, 1123, 1124, 1125, 1032, 1102, 1126, 1127, 1129, 0, 0, 0};

constexpr std::int32_t kFirstBoostCell = 1626;

void RecordCycle(Mind& ai) {
  Engine& en = ai.engine;
  CellRecord& c = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, 1128);
  c.Translation8 = en.InputSentenceCode;
  WriteCell(ai, 1128);
  ReadCellOrEmpty(ai, 1168);
  c.Translation8 = Num(ai.log.Pass);
  WriteCell(ai, 1168);
}

// Boost cells 1626, 1627, 1628: a "1" at position p triples the RQ of slot
// 9 x (cell - 1626) + p. Every request is used up.
void ApplyBoosts(Mind& ai) {
  Engine& en = ai.engine;
  CellRecord& c = ai.bd.NNExpandedFields;
  for (std::int32_t cell = kFirstBoostCell; cell <= kFirstBoostCell + 2; ++cell) {
    ReadCellOrEmpty(ai, cell);
    const std::string request = c.InputCode;
    if (request.size() == 9) {
      for (int p = 1; p <= 9; ++p) {
        if (request[p - 1] != '1') continue;
        const int slot = 9 * (cell - kFirstBoostCell) + p;
        en.OutPutRQ[slot] = 3 * en.OutPutRQ[slot];
        c.Translation7 = Num(slot);
      }
    }
    c.InputCode = "000000000";
    WriteCell(ai, cell);
  }
}

// Moves the kind's candidates of the last three cycles along its history cell.
void RecordHistory(Mind& ai, int kind) {
  Engine& en = ai.engine;
  CellRecord& c = ai.bd.NNExpandedFields;
  const std::int32_t cell = kHistoryCell[kind];
  if (cell == 0) return;
  ReadCellOrEmpty(ai, cell);
  if (kind == 2) {
    c.Translation8 = en.OutPutFiltre[2];
    if (!c.Translation7.Empty()) en.STSkipWord = c.Translation7;
  } else {
    c.Translation10 = c.Translation7.View();
    c.Translation7 = c.Translation8.View();
    c.Translation8 = en.OutPutFiltre[kind];
  }
  WriteCell(ai, cell);
}

// Counts the ring slots the candidate repeats; zeroes its RQ when the output
// filter switch says so.
int RepeatTest(Mind& ai, int kind) {
  Engine& en = ai.engine;
  int rejected = 0;
  for (int i = 1; i <= 9; ++i) {
    const std::string& text = en.OutPutFiltre[kind];
    if (text.empty() || text != en.PreviousAnswers[i] || en.AllowRepeat != 0) continue;
    if (ai.shell.LearnSwitch[4] == 1) en.OutPutRQ[kind] = 0;
    ++rejected;
  }
  return rejected;
}

// The code between the first "OU:" of the winner's line and the next ",".
std::string WinnerCode(const std::string& line) {
  const size_t at = common::InStr(line, "OU:");
  if (at == 0) return "";
  std::string rest = common::Mid(line, at + 3);
  const size_t comma = common::InStr(rest, ",");
  if (comma != 0) rest = common::Left(rest, comma - 1);
  return common::Trim(rest);
}

std::string EmotionLine(Mind& ai) {
  return "OUT: RQ:" + Num(ai.engine.ReplyQuality) + "  OU: EM, Emotion, " + ai.engine.ToPrint;
}

}  // namespace

void ChooseAnswer(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  plat::Hold section(ai.ScroleSection);
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  PassCount(ai);
  std::int32_t leadRQ = 0;
  std::string leader = en.OutPutFiltre[1];
  std::string runnerUp = en.OutPutFiltre[1];
  ai.log.ScroleLine.clear();
  int rejected = 0;

  RecordCycle(ai);
  ApplyBoosts(ai);

  for (int k = 1; k <= kOutputKinds; ++k) {
    RecordHistory(ai, k);
    rejected += RepeatTest(ai, k);
    Trace(ai, "output, num, rq, words:" + Num(k) + Num(en.OutPutRQ[k]) + " " + en.OutPutFiltre[k]);
    // A reply of blanks says nothing: whatever its quality, it never wins.
    if (common::ShowsNothing(en.OutPutFiltre[k])) continue;
    if (en.OutPutRQ[k] > leadRQ) {
      runnerUp = leader;
      leader = en.OutPutFiltre[k];
      leadRQ = en.OutPutRQ[k];
      ai.log.ScroleLine = "OUT: RQ:" + Num(leadRQ) + "  RQW:" + Num(en.RQWeight) + OutputKindLabel(k) + ", " +
                      en.OutPutFiltre[k];
      ai.log.LogText[1] = ai.log.ScroleLine;
      if (common::Contains(ai.log.ScroleLine, "Question Noun Verb")) ++sh.ProcessCounters[167];
    } else if (en.OutPutRQ[k] > 0 && en.OutPutFiltre[k] != leader) {
      runnerUp = en.OutPutFiltre[k];
    }
  }

  en.PreviousOutputLine = ai.log.ScroleLine;
  en.PreviousOutputProcess = WinnerCode(ai.log.ScroleLine);
  Scrole(ai);

  const std::string lastOutput = common::Lower(en.LastOutput);
  if (en.AllowRepeat != 1 && common::Lower(leader) == lastOutput && common::Lower(runnerUp) != lastOutput) {
    leader = runnerUp;
  }
  en.ToPrint = leader;
  en.ReplyQuality = leadRQ;

  ++en.PreviousAnswerIndex;
  if (en.PreviousAnswerIndex > 9) {
    en.PreviousAnswerIndex = 1;
    Scrole(ai, "OUT:        previous answer loop");
  }
  en.PreviousAnswers[en.PreviousAnswerIndex] = en.ToPrint;

  if (rejected == 0 && (common::ShowsNothing(en.ToPrint) || en.ReplyQuality == 0)) {
    en.ToPrint = EmotionResponse(ai, "ChooseAnswer");
    Scrole(ai, EmotionLine(ai));
  }

  if (ai.log.ScroleLine.empty()) {
    ai.log.ScroleLine = "OUT: RQ:" + Num(en.ReplyQuality) + "  RQW:" + Num(en.RQWeight) + ", OUT: " + en.ToPrint;
    if (en.AiInput == en.ToPrint) {
      en.ToPrint = EmotionResponse(ai, "ChooseAnswer");
      ai.log.ScroleLine = EmotionLine(ai);
    }
    ai.log.LogText[1] = ai.log.ScroleLine;
    Scrole(ai);
  }

  if (rejected != 0) Scrole(ai, "OUT:        number of rejected outputs:" + Num(rejected));
}

void CheckPreviousAnswer(Mind& ai) {
  Engine& en = ai.engine;
  if (en.MiscVar.empty()) return;
  en.MiscInt = 0;
  for (int i = 1; i <= 9; ++i) {
    if (en.MiscVar != en.PreviousAnswers[i]) continue;
    Trace(ai, "CheckPreviousAnswer...output not added: " + en.MiscVar);
    en.MiscInt = 1;
  }
}
