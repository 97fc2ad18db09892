// The keyword words that act on cells, on the Brain Database as a whole, on
// the neural engine and on the switches of the cell events. Most start an
// operation another part owns; the blocks below that carry logic of their own
// are "clearna", "functionqnv", "functionrq", "autolearn", "dtlearn",
// "nnesetinputs", "lastcellnumber", "nnchangecellinput", "nnactivatecell",
// "updatebrain", "importfromcsv" (both within the bounds of one use of a
// named file) and "if8or9do10or11".
#include <algorithm>
#include <array>
#include <string_view>

#include "braindb/braindb.h"
#include "braineditor/braineditor.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "toolbelt/toolbelt.h"

namespace keywords {
namespace {

using common::NumText;

constexpr std::int32_t kFirstWordCell = 2000;
// The editor's input-code box.
constexpr int kEditorInputCodeBox = 201;

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

void TraceAi(Mind& ai, const std::string& text) {
  if (ai.log.DebugMode == 1) Trace(ai, text);
}

// Only a field 5 that reads "na" (the interpreter's "no keyword") is emptied:
// a keyword that merely holds those letters stays.
void ClearNA(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  for (std::int32_t n = kFirstWordCell; n <= ai.bd.BDLastEntry; ++n) {
    if (!ReadCell(ai, n)) continue;
    if (common::Lower(Buffer(ai).Translation5.View()) != "na") continue;
    Buffer(ai).Translation5 = "";
    WriteCell(ai, n);
  }
}

void SuffixCopyBlock(Mind& ai) {
  ai.engine.MiscInt = Buffer(ai).Translation1;
  SuffixCopy(ai);
}

void STTagsBlock(Mind& ai) { ai.engine.ToPrint = STTags(ai, ai.kw.KeywordF11, ai.engine.STOutputCodes); }

void STTagsActivate(Mind& ai) {
  STTagsBlock(ai);
  NNActivateCell(ai, ai.kw.KeywordCell, "Keyword-sttags");
}

// The keyword cell's record through the library's test routine, which shows
// its box and answers with a copy; the copy is stored as the keyword cell.
void BDTesting(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  std::array<unsigned char, cellfmt::kRecordSize> bytes{};
  EncodeCell(Buffer(ai), bytes.data());
  const unsigned char* answer = BDVariableSwop(bytes.data());
  if (answer == nullptr) return;
  DecodeCell(answer, Buffer(ai));
  WriteCell(ai, ai.kw.KeywordCell);
}

void FunctionQNV(Mind& ai) {
  Engine& en = ai.engine;
  DisectInput(ai);
  if (en.NounWords[0].empty()) en.NounWords[0] = !en.STSubjectWord.empty() ? en.STSubjectWord : en.STObjectWord;
  if (en.VerbWords[0].empty()) en.VerbWords[0] = !en.OVWord.empty() ? en.OVWord : en.OWWord;
  ThirdPassTF(ai);
  en.ToPrint = en.ToPrintTrace[6];
}

// Field 11 of the keyword cell := text, then the sliders from it.
void SlidersFrom(Mind& ai, const std::string& text) {
  {
    plat::Hold hold(ai.BDHold);
    if (ReadCell(ai, ai.kw.KeywordCell)) {
      Buffer(ai).Translation11 = text;
      WriteCell(ai, ai.kw.KeywordCell);
    }
  }
  RQFromCell(ai);
}

// The answer stages once more under the RQ weights of field 10; the sliders
// and their settings records are put back afterwards.
void FunctionRQ(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::string saved = SaveRQToTF(ai, "keywords...functionrq");
  const std::int32_t savedCell = kw.KeywordCell;
  std::string weights;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, savedCell);
    weights = Buffer(ai).Translation10.Str();
  }
  SlidersFrom(ai, weights);
  ProcessInput(ai, "functionrq");
  kw.KeywordCell = savedCell;
  SlidersFrom(ai, saved);
  ai.cells.ProcessCellNumber = savedCell;
  kw.CreateAReply = "functionrq";
  ai.engine.ToPrint.clear();
  ChooseAnswer(ai);
}

void AutoLearn(Mind& ai) {
  Keywords& kw = ai.kw;
  Generators& g = ai.gen;
  const CellRecord& r = Buffer(ai);
  const std::int32_t mode = r.Translation1;
  const bool all = common::Contains(r.WeightsMiscVar04.View(), "<all>");
  switch (mode) {
    case 0:
      g.NewTFWord = ai.engine.UDPBadWord;
      g.NewTFWordCode = "B";
      break;
    case 1: g.NewTFWord = kw.KeywordWord; break;
    case 2: g.NewTFWord = kw.KeywordF7; break;
    case 3: g.NewTFWord = kw.KeywordF11; break;
    case 6: g.NewTFWord = g.RASNewWord; break;
    default: break;
  }
  if (mode == 1 || mode == 2 || mode == 3 || mode == 6) g.NewTFWordCode = "#";
  const std::int32_t cell = kw.KeywordCell != 0 ? kw.KeywordCell : ai.cells.ProcessCellNumber;
  LMAutoLearning(ai, cell, all ? "AllInTags" : "Keywords");
}

// The BD answer: the first sentence-code cell whose field 11 begins as the
// last "OU:" line does and tells a sentence code takes the correction.
void CorrectBD(Mind& ai, const std::string& correction) {
  plat::Hold hold(ai.BDHold);
  const std::string said = common::Left(common::Lower(common::TrimRight(ai.engine.PreviousOutputLine)), 10);
  for (std::int32_t n = kFirstWordCell; n <= ai.bd.BDLastEntry; ++n) {
    if (!ReadCell(ai, n)) continue;
    CellRecord& r = Buffer(ai);
    if (r.Translation4 != 32 && r.Translation4 != 60) continue;
    if (common::Left(common::Lower(common::TrimRight(r.Translation11.View())), 10) != said) continue;
    TraceAi(ai, "DTLearn SC output field 11 change");
    if (!common::Contains(r.Translation11.View(), "is the sentence code for")) continue;
    r.Translation11 = correction;
    WriteCell(ai, n);
    return;
  }
}

void CorrectST(Mind& ai, const std::string& correction) {
  plat::Hold hold(ai.BDHold);
  const std::int32_t cell = ai.engine.STPreviousCell;
  if (!ReadCell(ai, cell)) return;
  CellRecord& r = Buffer(ai);
  if (!r.Translation8.Empty()) return;
  r.Translation8 = r.Translation11.View();
  r.Translation11 = correction;
  WriteCell(ai, cell);
  TraceAi(ai, "DTLearn ST output field 11 change cell:" + NumText(static_cast<long long>(cell)));
}

void SetAiBox(Mind& ai, int id, const std::string& text) {
  const plat::WindowId w = ai.shell.AiWin;
  if (w != 0 && ai.os.ui.ControlExists(w, id)) ai.os.ui.SetText(w, id, text);
}

// True when the run ends here: the trigger of field 7 is not in the input.
bool DTLearn(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  TraceAi(ai, "DTLearn...PreviousOutputProcess: " + en.PreviousOutputProcess + ", PreviousSTCellNumber:" +
                  NumText(static_cast<long long>(en.STPreviousCell)));
  en.STSkipWord = kw.KeywordF7;
  en.MiscVar = en.AiInput;
  if (!kw.KeywordF7.empty() && !common::Contains(en.AiInput, kw.KeywordF7)) return true;
  const std::string& trigger = !kw.KeywordF7.empty() ? kw.KeywordF7 : kw.KeywordWord;
  const size_t at = trigger.empty() ? std::string::npos : en.MiscVar.find(trigger);
  if (at != std::string::npos) en.MiscVar.replace(at, trigger.size(), trigger.size(), ' ');
  const size_t first = en.MiscVar.find_first_not_of(" \t");
  const size_t last = en.MiscVar.find_last_not_of(" \t");
  en.MiscVar = first == std::string::npos ? std::string() : en.MiscVar.substr(first, last - first + 1);
  const std::string correction = en.MiscVar;

  if (en.PreviousOutputProcess == "BD") {
    CorrectBD(ai, correction);
  } else if (en.PreviousOutputProcess == "ST" && en.STPreviousCell > 2000) {
    CorrectST(ai, correction);
  } else {
    SetAiBox(ai, aiwin::kOutputBox, correction);
    DTLearning(ai);
    kw.CreateAReply.clear();
    SetAiBox(ai, aiwin::kInputBox, "");
  }
  return false;
}

// Only cells 2 to the last cell are written.
void NNESetInputs(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::int32_t from = Number(kw.SendToCreateAReply02), to = Number(kw.KeywordF10);
  if (from <= 1 || static_cast<std::int64_t>(to) - from <= 0) return;
  TraceAi(ai, "keyword...nnesetinputs range:" + NumText(static_cast<long long>(to) - from));
  plat::Hold hold(ai.BDHold);
  for (std::int32_t n = from; n <= std::min(to, ai.bd.BDLastEntry); ++n) {
    if (!ReadCell(ai, n)) continue;
    Buffer(ai).InputCode = kw.KeywordF7;
    WriteCell(ai, n);
  }
}

// The last cell is held to the records the file has: activations of cells
// past them would store copies of other cells there.
void LastCellNumber(Mind& ai) {
  const std::int32_t n = Number(ai.kw.KeywordF11);
  if (n <= 200) return;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  ai.bd.BDLastEntry = file.IsOpen() ? std::min(n, file.RecordCount()) : n;
}

void NNChangeCellInput(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::int32_t source = Number(kw.KeywordF10), target = Number(kw.SendToCreateAReply02);
  if (source == 0 || target == 0) return;
  std::string code;
  {
    plat::Hold hold(ai.BDHold);
    if (!ReadCell(ai, source)) return;
    code = Buffer(ai).InputCode.Str();
    if (!ReadCell(ai, target)) return;
    Buffer(ai).InputCode = code;
    WriteCell(ai, target);
  }
  const plat::WindowId editor = ai.editor.NNEDialog;
  if (target == ai.bd.BrainEditorCell && editor != 0 && ai.os.ui.ControlExists(editor, kEditorInputCodeBox))
    ai.os.ui.SetText(editor, kEditorInputCodeBox, code);
}

void NNActivate(Mind& ai) {
  Cells& c = ai.cells;
  const std::int32_t n = Number(ai.kw.KeywordF11);
  c.ProcessCellNumber = n != 0 ? n : ai.kw.KeywordCell;
  if (c.ProcessCellNumber < 2) return;
  NNActivateCell(ai, c.ProcessCellNumber, "Keyword...nnactivatecell");
  ai.gen.NNEAnswerPending = 1;
}

// An import stopped at the bound of its use has changed no cell: said after
// the line of the bound.
void SayNothingImported(Mind& ai, NamedReads& reads, const std::string& from) {
  reads.Say();
  Scrole(ai, "KEY:        nothing was imported from: " + from);
}

void UpdateBrain(Mind& ai) {
  ai.bd.BrainEditorCell = ai.kw.KeywordCell;
  std::string& file = ai.kw.SendToCreateAReply02;
  if (!common::Contains(file, ":")) file = common::StartPath(ai.StartFolder, file);
  NamedReads reads(ai, "updatebrain", ai.kw.ImportReadMs);
  if (!TBDWithin(ai, file, reads.Budget())) SayNothingImported(ai, reads, file);
}

void ImportCsv(Mind& ai) {
  NamedReads reads(ai, "importfromcsv", ai.kw.ImportReadMs);
  if (!ImportFromCSVWithin(ai, reads.Budget())) SayNothingImported(ai, reads, "TFToCSV.csv");
}

void IfAnswer(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.IfAnswer8 = kw.KeywordF8;
  kw.IfAnswer9 = kw.SendToCreateAReply02;
  if (kw.KeywordCell != 0) kw.IfQuestionCell = kw.KeywordCell;
  Scrole(ai, "EI2:       " + NumText(static_cast<long long>(kw.IfQuestionCell)) + ", " + kw.IfAnswer8 + ", " +
                 kw.IfAnswer9);
  kw.CreateAReply.clear();
}

using Block = void (*)(Mind&);

struct Word {
  std::string_view word;
  Block block;
};

// In chain order ("dtlearn" is the interpreter's question below).
const std::array kWords = {
    Word{"timeinputcode", [](Mind& ai) { TimeInputCode(ai, ai.kw.KeywordCell); }},
    Word{"nntraininputf7", [](Mind& ai) { NNTrainInputF7(ai, ai.kw.KeywordCell); }},
    Word{"clearna", ClearNA},
    Word{"updatenio", CountersToCells},
    Word{"bdresize", BDResize},
    Word{"finddouble", FindDouble},
    Word{"suffixcopy", SuffixCopyBlock},
    Word{"wipeemotion", WipeEmotion},
    Word{"suffixfind", SuffixFind},
    Word{"sttags", STTagsBlock},
    Word{"sttags-activate", STTagsActivate},
    Word{"cleantrainfiles", RemoveUnusedTFile},
    Word{"checkbrainfields", [](Mind& ai) { CheckBrainFields(ai, "keywords"); }},
    Word{"cleartagonce", [](Mind& ai) { ai.cells.TagOnce.clear(); }},
    Word{"bdtesting", BDTesting},
    Word{"cleantype", CleanType},
    Word{"cleannode", CleanNode},
    Word{"sixpclean", SixPClean},
    Word{"checkfixreset", [](Mind& ai) { CheckFix(ai, "cfr"); }},
    Word{"checkfix", [](Mind& ai) { CheckFix(ai, "keyword"); }},
    Word{"functionqnv", FunctionQNV},
    Word{"functionrq", FunctionRQ},
    Word{"autolearn", AutoLearn},
    Word{"braincellerrors", BrainCellErrors},
    Word{"sortbrain", [](Mind& ai) { SortBrain(ai, "Keyword"); }},
    Word{"nneeventon", [](Mind& ai) { ai.cells.NNEEventsOn = 1; }},
    Word{"nneeventoff", [](Mind& ai) { ai.cells.NNEEventsOn = 0; }},
    Word{"importfromcsv", ImportCsv},
    Word{"exportbraintocsv", ExportBrainToCSV},
    Word{"nneontimeron", [](Mind& ai) { ai.kw.NNEOnTimer = 1; }},
    Word{"nneontimeroff", [](Mind& ai) { ai.kw.NNEOnTimer = 0; }},
    Word{"nneonloopon", [](Mind& ai) { ai.kw.NNEOnTimerLoop = 1; }},
    Word{"nneonloopoff", [](Mind& ai) { ai.kw.NNEOnTimerLoop = 0; }},
    Word{"aoutnneon", [](Mind& ai) { ai.senses.AnalogueOutSwitch = 1; }},
    Word{"aoutnneoff", [](Mind& ai) { ai.senses.AnalogueOutSwitch = 0; }},
    Word{"doutnneon", [](Mind& ai) { ai.senses.DigitalOutSwitch = 1; }},
    Word{"doutnneoff", [](Mind& ai) { ai.senses.DigitalOutSwitch = 0; }},
    Word{"f7tobase10", [](Mind& ai) { ai.engine.MiscInt = ConvertBase2ToB10(ai.kw.KeywordF7.c_str()); }},
    Word{"nnesetinputs", NNESetInputs},
    Word{"findf1high", [](Mind&) {}},
    Word{"sixplearnon", [](Mind& ai) { ai.gen.SixPLearnOn = 1; }},
    Word{"sixplearnoff", [](Mind& ai) { ai.gen.SixPLearnOn = 0; }},
    Word{"lastcellnumber", LastCellNumber},
    Word{"nnchangecellinput", NNChangeCellInput},
    Word{"nnchangetocodein7", [](Mind& ai) { ai.cells.NNCodeInput = ai.kw.KeywordF7; }},
    Word{"nntrain", NNTrainFromFile},
    Word{"nnworkmatrix", [](Mind& ai) { NNWorkMatrix(ai); ai.gen.NNEAnswerPending = 1; }},
    Word{"nnactivatecell", NNActivate},
    Word{"nnexpandeddialog", BrainEditorWindow},
    Word{"nnweightssave", NNWeightsSave},
    Word{"changetfentry", [](Mind& ai) { Scrole(ai, "KEY:        changetfentry DISABLED since DoD015a..."); }},
    Word{"updatebrain", UpdateBrain},
    Word{"readcontroltf", [](Mind& ai) { ++ai.shell.ProcessCounters[77]; SetUpSystemCells(ai); }},
    Word{"if8or9do10or11", IfAnswer},
    Word{"modeclean", ModeClean},
};

}  // namespace

bool CellsWord(Mind& ai, const std::string& word) {
  if (word == "dtlearn") return DTLearn(ai);
  const auto found = std::find_if(kWords.begin(), kWords.end(), [&](const Word& w) { return w.word == word; });
  if (found != kWords.end()) found->block(ai);
  return false;
}

}  // namespace keywords
