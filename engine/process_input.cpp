// ProcessInput: the answer stages of one input in their fixed order. Each
// stage is switched by its RQ slider, leaves its answer in ToPrint with a
// quality in ReplyQuality and files it in its own slot of the candidate
// table, or adds its code to NoOutputList. It chooses nothing.
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

// Copies ToPrint and ReplyQuality into slot n.
void FileSlot(Mind& ai, int n) {
  Engine& en = ai.engine;
  en.OutPutFiltre[n] = common::Cut(en.ToPrint, common::kTextMax);
  en.OutPutRQ[n] = en.ReplyQuality;
}

void Clear(Mind& ai) {
  ai.engine.ReplyQuality = 0;
  ai.engine.ToPrint.clear();
}

// A stage's log line: code, "RQ:", the RQ, the separator and the answer.
void LogStage(Mind& ai, const std::string& code, std::int32_t rq, const std::string& rest) {
  Scrole(ai, code + "RQ:" + Num(rq) + rest);
}

bool HasRQTag(Mind& ai) { return common::Contains(ai.bd.TFFoundFields.WeightsMiscVar04, "<rq:"); }

void Start(Mind& ai) {
  BusyColour(ai);
  Trace(ai, "ProcessInput");
  if (ai.shell.SmallDisplay == 1) {
    DrawLamp(ai, 230, plat::MakeRgb(0, 255, 0), plat::MakeRgb(255, 0, 0));
  } else {
    StatusText(ai, "Processing input...");
  }
}

void Words(Mind& ai) {
  Engine& en = ai.engine;
  Stage(ai, "DisectInput");
  DisectInput(ai);
  en.InputSentenceCode = en.SentenceCode;
  if (en.InputNumbers[2] != 0 || en.InputNumbers[3] != 0) StoreNumbers(ai);
}

void SentenceTypeStage(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[11] == 0) return;
  PassCount(ai);
  Stage(ai, "SentenceType");
  en.ToPrint = en.AiInput;
  en.ReplyQuality = 0;
  en.OutPutFiltre[22] = common::Cut(SentenceType(ai, en.AiInput, "ProcessInput"), common::kTextMax);
  if (en.OutPutFiltre[22].empty()) en.ReplyQuality = 0;
  en.OutPutRQ[22] = en.ReplyQuality;
  // The sentence-type stage leaves its own log line in ScroleLine.
  if (!en.OutPutFiltre[22].empty()) {
    Scrole(ai);
  } else {
    en.NoOutputList += "ST ";
  }
  Clear(ai);
}

// One test after the other on the current value: an answer step that sets
// the next question lets the next step run in the same input.
void LearningAnswers(Mind& ai) {
  const std::string& question = ai.gen.LearningQuestion;
  if (question == "LMAdd_n3q") LMAnswerN3q(ai);
  if (question == "LMAdd_n4q") LMAnswerN4q(ai);
  if (question == "LMAdd_n7q") LMAnswerN7q(ai);
}

// False when SpecialSCFunctions stops the pipeline.
bool SentenceCodeStage(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[37] == 0) return true;
  PassCount(ai);
  Stage(ai, "SpecialSCFunctions");
  const std::int32_t result = SpecialSCFunctions(ai);
  if (HasRQTag(ai)) en.ReplyQuality = ReadRQTag(ai, en.ReplyQuality);
  if (!en.ToPrint.empty()) {
    FileSlot(ai, 24);
    LogStage(ai, "ST:  ", en.ReplyQuality, "  " + en.ToPrint);
  }
  Clear(ai);
  return result != 0;
}

// False when processing mode 7 ends the pipeline here.
bool BrainStage(Mind& ai) {
  Engine& en = ai.engine;
  // Cleared with the pass off too: an earlier input's keyword never runs again.
  en.KeywordSourceCell = 0;
  if (ai.shell.RQSlider[14] == 0) return true;
  PassCount(ai);
  Stage(ai, "TransInputUsingBrain");
  TransInputUsingTF(ai);
  en.OutPutFiltre[2] = common::Cut(en.ToPrint, common::kTextMax);
  if (HasRQTag(ai)) en.ReplyQuality = ReadRQTag(ai, en.ReplyQuality);
  if (!en.ToPrint.empty()) en.OutPutRQ[2] = en.ReplyQuality;
  if (!en.ToPrint.empty() && en.QNVAnswered != 1) LogStage(ai, "BD:  ", en.ReplyQuality, "  " + en.ToPrint);
  Clear(ai);
  return en.ProcessMode != 7;
}

// The keyword stage leaves ToPrint and ReplyQuality as they are. Its hand-over
// to DT learning needs no step: LastInputWordCell is the keyword cell that
// DTLearning reads.
void KeywordStage(Mind& ai) {
  Engine& en = ai.engine;
  Stage(ai, "Keywords");
  DoTFCellKeyword(ai);
  if (en.ToPrint.empty()) return;
  en.OutPutFiltre[4] = common::Cut(common::Trim(en.ToPrint), common::kTextMax);
  en.OutPutRQ[4] = en.ReplyQuality;
}

void ActivateCellStage(Mind& ai) {
  Engine& en = ai.engine;
  const std::int32_t cell = en.Field2ThreeCell;
  if (cell <= 1) return;
  NNActivateCell(ai, cell, "Field2Three");
  if (!en.ToPrint.empty()) {
    FileSlot(ai, 23);
    LogStage(ai, "AC:  ", en.ReplyQuality, "  cell:" + Num(cell) + ", output: " + en.ToPrint);
  } else {
    LogStage(ai, "AC:  ", en.ReplyQuality, "  cell:" + Num(cell));
  }
  en.ReplyQuality = 0;
}

void QNVStage(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[15] == 0) return;
  Stage(ai, "ThirdPassTF");
  ThirdPassTF(ai);
  if (!en.ToPrintTrace[6].empty()) {
    en.OutPutFiltre[18] = en.ToPrintTrace[6];
    en.OutPutRQ[18] = en.ReplyQuality;
    LogStage(ai, "QNV: ", en.ReplyQuality, "  " + en.OutPutFiltre[18]);
  } else {
    en.NoOutputList += "QNV ";
  }
  Trace(ai, "ProcessInput...QNV: " + en.OutPutFiltre[18] + ", RQ:" + Num(en.OutPutRQ[18]));
}

void RASStage(Mind& ai) {
  if (ai.shell.RQSlider[21] == 0) return;
  PassCount(ai);
  if (ai.kw.RASHold != 0) return;
  Stage(ai, "RAS");
  RASThread(ai);
}

void ExpectedInputStages(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[16] == 0) return;
  Clear(ai);
  PassCount(ai);
  Stage(ai, "ExpectedInput");
  ExpectedInput(ai);
  if (!common::TrimLeft(en.ToPrint).empty()) FileSlot(ai, 3);
  if (!en.ToPrint.empty()) LogStage(ai, "EI:  ", en.ReplyQuality, ", " + en.ToPrint);
  Clear(ai);

  PassCount(ai);
  Stage(ai, "if8or9do10or11");
  FetcherResult(ai);
  FileSlot(ai, 11);
  Clear(ai);
}

void ShortTermMemoryStage(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  if (sh.RQSlider[17] == 0) return;
  PassCount(ai);
  Trace(ai, "before gosub SubCreateAReply");
  if (en.ReplyQuality != 0) {
    // An earlier stage left a quality: the scan is skipped.
    if (!common::Trim(en.ToPrint).empty()) FileSlot(ai, 16);
    Clear(ai);
    return;
  }
  Stage(ai, "ScanDataStore");
  ScanDataStore(ai);
  const std::string answer = common::TrimLeft(en.ToPrint);
  std::string line;
  if (ai.gen.LearningQuestion == "LMAdd_n7q" && en.SDSFixTriggered != 1) {
    line = "LM:  RQ:" + Num(sh.RQSlider[12]) + "  " + answer;
  } else if (!answer.empty() && !common::Contains(answer, "<") && !common::Contains(answer, ":")) {
    line = "STM2:RQ:" + Num(en.ReplyQuality) + "  " + en.ToPrint;
    en.OutPutRQ[16] = en.ReplyQuality;
  }
  if (!en.ToPrint.empty()) {
    en.OutPutFiltre[16] = common::Cut(en.ToPrint, common::kTextMax);
    if (!line.empty()) Scrole(ai, line);
  }
  Clear(ai);
}

void PatternStage(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[18] == 0) return;
  PassCount(ai);
  Stage(ai, "PattenRecognition");
  if (en.SCMatchCells.Count != 0) PattenRecognition(ai);
  en.OutPutFiltre[5] = common::Cut(common::Trim(en.ToPrint), common::kTextMax);
  en.OutPutRQ[5] = en.ReplyQuality;
  if (en.OutPutFiltre[5].empty()) {
    en.OutPutRQ[5] = 0;
    en.NoOutputList += "PR ";
  } else {
    LogStage(ai, "PR:  ", en.OutPutRQ[5], "  " + en.OutPutFiltre[5]);
  }
  Clear(ai);
}

void SubjectStage(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[24] == 0) return;
  PassCount(ai);
  Stage(ai, "SubjectFileRead");
  SubjectFileRead(ai);
  FileSlot(ai, 8);
  const std::string answer = common::TrimLeft(en.ToPrint);
  if (!answer.empty()) LogStage(ai, "SJ:  ", en.ReplyQuality, ", " + answer);
  Clear(ai);
  SubjectNew(ai);
}

// Parameters runs only while the RAS slider is on; ToPrint and ReplyQuality
// are left as they are.
void ParametersStage(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.RQSlider[29] == 0 || ai.engine.PRWordAfterFlag != 0) return;
  PassCount(ai);
  if (sh.RQSlider[21] == 0) {
    Scrole(ai, std::string("PAR:      ") + "  RQ slider 11 at zero to avoid DEP error PAR is bypassed");
    ai.os.ui.PumpMessages();
    return;
  }
  Stage(ai, "Parameters");
  Parameters(ai);
  FileSlot(ai, 9);
}

void WSBStage(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.RQSlider[30] == 0) return;
  if (sh.RQSlider[5] != 1) {
    StatusText(ai, "Processing input...WSB...Bypassed DX window closed...!");
    return;
  }
  PassCount(ai);
  Stage(ai, "WSB");
  WSBOutput(ai);
  FileSlot(ai, 10);
}

void NetworkGenerators(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.RQSlider[33] != 0 && sh.LearnSwitch[10] == 1) {
    PassCount(ai);
    Stage(ai, "NNETFWordsFind");
    NNETFWordsFind(ai);
  }
  PassCount(ai);
  Stage(ai, "NNE6Process");
  NNE6Process(ai);
  PassCount(ai);
  Stage(ai, "NNE6pWriteMatrixFile");
  NNE6pWriteMatrixFile(ai);
  PassCount(ai);
  Stage(ai, "NNEProcess");
  NNEProcess(ai);
  Stage(ai, "New6pMethod");
  New6pMethod(ai);
  PassCount(ai);
  Stage(ai, "NNEBackward");
  NNEBackward(ai);
  Stage(ai, "RiziroVuvazud");
  RiziroVuvazud(ai);
  Stage(ai, "NNECellNumbersAt1");
  NNECellNumbersAt1(ai);
  Stage(ai, "DID");
  DID(ai, 2000);
  PassCount(ai);
  Stage(ai, "LearningEngram");
}

void LearningStage(Mind& ai) {
  if (ai.shell.LearnSwitch[11] != 1) return;
  LMAutoLearning(ai, 931, "ProcessInput");
  if (ai.gen.NewTFWord.empty()) LearningEngram(ai);
}

void FaceStage(Mind& ai) {
  Stage(ai, "Face");
  if (ai.senses.FaceOn != 1) return;
  ai.cells.ProcessCellNumber = 1177;
  NNActivateCell(ai, 1177, "ProcessInput...Face");
}

}  // namespace

void ProcessInput(Mind& ai, const std::string& caller) {
  Start(ai);
  Words(ai);
  // An exit or restart word is not dissected: the word lists still hold the
  // input before it, and no stage may act on them again (a keyword would run
  // a second time).
  if (ai.engine.StopWordTaken) return;
  Stage(ai, "ConnectionsSetUp");
  ConnectionsSetUp(ai);
  NNUseAiInput(ai);
  SentenceTypeStage(ai);
  LearningAnswers(ai);
  if (!SentenceCodeStage(ai)) return;
  Stage(ai, "LookForPaterns");
  LookForPaterns(ai);
  if (!BrainStage(ai)) return;
  if (caller != "functionrq") KeywordStage(ai);
  ActivateCellStage(ai);
  QNVStage(ai);
  RASStage(ai);
  Stage(ai, "SearchEngine");
  SearchEngine(ai);
  ExpectedInputStages(ai);
  ShortTermMemoryStage(ai);
  PatternStage(ai);
  if (ai.shell.RQSlider[20] != 0) EmotionFound(ai);
  SubjectStage(ai);
  ParametersStage(ai);
  WSBStage(ai);
  NetworkGenerators(ai);
  LearningStage(ai);
  FaceStage(ai);
  StatusText(ai, "Processing input...");
  BusyColour(ai);
}
