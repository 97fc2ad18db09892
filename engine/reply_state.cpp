// The reply state: output kinds, the "<rq:" tag, the processing mode and
// ResetVars, which ends every cycle by clearing the per-input state.
#include <array>
#include <mutex>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/board.h"

using namespace engine;

namespace {

// The labels the reply choice writes after the winner's RQ, kinds 1 to 25.
const std::array<std::string, kOutputKinds + 1> kKindLabels = {
    "",
    ", OU: QI,  Question & Is",
    ", OU: BD,  Brain Database",
    ", OU: EI,  Expected In Input",
    ", OU: KP,  Keyword & Patten",
    ", OU: PR,  Patten",
    ", OU: NN,  Nural Net - reasigned",
    ", OU: RAS, Referance Action Subject",
    ", OU: S,   Subject",
    ", OU: P,   Parameters",
    ", OU: WSB, Zudod Ivavu Dizoze",
    ", OU: SEI, Simple EI",
    ", OU: SE,  Search Engine output",
    ", OU: E, Emotion or NNE",
    ", OU: 6P, NNE & Six Points",
    ", OU: NNEB, NNE Backward process",
    ", OU: LM,  Learning Mode",
    ", OU: NNEC, NNE Cell Numbers At One",
    ", OU: QNV,  Question Noun Verb",
    ", OU: LM2,  Learning Mode part 2",
    ", OU: DT, Deeper Thought",
    ", OU: DID, Dig In Deeper",
    ", OU: ST,  Sentence Type",
    ", OU: AC,  Activate Cell",
    ", OU: SC,  Sentence Code",
    ", OU: NS,  Not Set yet!",
};

// OutputKindLabel returns a reference, so the empty label for a kind out of range must be an
// object that outlives the call.
const std::string kNoLabel;

// The table of per-input state, cleared in its order.
void ClearInputState(Mind& ai) {
  Engine& en = ai.engine;
  Cells& ce = ai.cells;
  Generators& gen = ai.gen;
  Keywords& kw = ai.kw;
  en.Field2ThreeCell = 0;
  en.VibeValues[1] = 0;
  en.VibeValues[2] = 0;
  en.OWWord.clear();
  en.OVWord.clear();
  en.NoOutputList.clear();
  ce.LookUpCell = 0;
  ce.TagOnce.clear();
  en.TimerLoopMinusOne = TextToInt32(ai.shell.TimerLoopText) - 1;
  en.AllowRepeat = 0;
  PassCount(ai);
  // ThirdPassTF in qnv.cpp writes trace 6 only for a nonempty answer, yet FunctionQNV always
  // copies it to ToPrint: text left here would answer a later input.
  en.ToPrintTrace[6].clear();
  ce.NNEStop = 0;
  ce.VisionScanRows = 1;
  gen.NNETFCells.Count = 0;
  ce.AllNNEOutputs.clear();
  ce.NNCodeInput.clear();
  gen.NNEAnswerPending = 0;
  ce.NNUseThisCode.clear();
  ce.NNTrainFile.clear();
  en.SendWindowDone = 0;
  en.QNVAnswered = 0;
  en.MoodCount = 0;
  ai.senses.PlayListOn = 0;
  for (int i = 1; i <= 5; ++i) ai.log.LogText[i].clear();
  kw.RASHold = 0;
  en.PreviousBoxText.clear();
  en.ToPrint.clear();
  // Reloads the mode instead of zeroing it: a value set during the cycle gives way to the one
  // stored in cell 832.
  ResetProcessMode(ai);
  en.MatchInput.clear();
  // SayPrint makes no answer page while this is -1; going back to 831 keeps that from carrying
  // over to the next input.
  en.HtmlTemplateCell = 831;
  en.SCMatchCells.Count = 0;
  en.PattenString.clear();
  en.STMTopWord.clear();
  kw.SearchPlainMode = 0;
  en.PRWordAfterFlag = 0;
  gen.CheckWordsOn = 0;
  kw.OneWriteFlag = 0;
  if (ai.senses.WSBState == 0) ai.senses.WSBText.clear();
  for (int i = 0; i <= 30; ++i) en.InputWordsCopy[i].clear();
  for (int i = 0; i < kSlotCount; ++i) {
    en.OutPutFiltre[i].clear();
    en.OutPutRQ[i] = 0;
  }
  for (int i = 2; i <= 21; ++i) en.ToPrintTrace[i].clear();
  for (int i = 0; i <= 8; ++i) {
    en.InputNumbers[i] = 0;
    gen.SixPInputCells[i] = 0;
    PassCount(ai);
  }
  for (int i = 1; i <= 96; ++i) gen.NNETFCells.Entry[i] = 0;
}

// Digital outputs that the cycle left to be cleared after the reply.
void ClearDigitalLater(Mind& ai) {
  // A reference, so that storing 0 below withdraws the request and the next reset leaves the
  // channels alone. Values other than 1 and 2 clear nothing and stay as they are.
  std::int32_t& later = ai.senses.DigitalClearLater;
  if (later == 1) {
    for (int channel = 1; channel <= 4; ++channel) ai.os.board.ClearDigitalChannel(channel);
    later = 0;
  } else if (later == 2) {
    for (int channel = 5; channel <= 7; ++channel) ai.os.board.ClearDigitalChannel(channel);
    later = 0;
  }
}

}  // namespace

const std::string& OutputKindLabel(int kind) {
  if (kind < 1 || kind > kOutputKinds) return kNoLabel;
  return kKindLabels[kind];
}

// Takes the one digit after the first "<rq:" and empties the tag text, so that a tag counts once.
// Without a digit there the result is 0; "<rq:12>" gives 1.
std::int32_t ReadRQTag(Mind& ai, std::int32_t rq) {
  std::string& tags = ai.bd.TFFoundFields.WeightsMiscVar04;
  const size_t at = common::InStr(tags, "<rq:");
  std::int32_t result = 0;
  // InStr counts from 1 and gives 0 for no match, so at + 3 indexes the character after the colon:
  // in "<rq:7>" at is 1 and tags[4] is '7'. The size test rejects a text that ends at the colon.
  if (at != 0 && at + 4 <= tags.size()) {
    const char digit = tags[at + 3];
    if (digit >= '0' && digit <= '9') result = digit - '0';
  }
  tags.clear();
  return result;
}

void ResetProcessMode(Mind& ai) {
  // NNExpandedFields is a shared buffer that other cell reads overwrite, so the hold has to cover
  // both the read and the copy.
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, 832);
  ai.engine.ProcessMode = ai.bd.NNExpandedFields.Translation1;
}

void ResetVars(Mind& ai) {
  Shell& sh = ai.shell;
  StatusText(ai, "Processing input...ResetVars...");
  ClearInputState(ai);
  FindNNELastEntry(ai);
  if (sh.AiWinHidden != 1 && sh.InputFocusOption == 1) FocusBox(ai);
  if (sh.StatsOn != 0) ai.engine.Hooks.ShowStats(ai);
  if (sh.SmallDisplay == 1) {
    DrawLamp(ai, 230, plat::MakeRgb(41, 57, 41));
  } else {
    StatusText(ai, "Finished");
  }
  ClearDigitalLater(ai);
  // Lowered after the clearing above, so that code checking the flag does not start on state that
  // is about to be wiped.
  ai.engine.EngineBusy = 0;
  PassCount(ai);
  Trace(ai, "Stop time: " + ClockText(ai));
}
