// The translation passes of the BD stage: every input word is walked against
// every cell from 800 to the last cell, and cell by cell the cell may
// translate the word, answer the whole sentence code, stage a keyword for the
// keyword stage, run a system command or file operation, or switch the
// processing mode.
//
// Processing modes: below 5 or above 10 the full pass (TFsub01, TFWordFound,
// TFDetailMatch), 5 translation (TFWordFound only), 6 detail look-up
// (TFDetailMatch only, plus a step after each word), 7 to 10 nothing.
#include <filesystem>
#include <mutex>
#include <string_view>

#include "braindb/braindb.h"
#include "common/regular_file.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "keywords/keywords.h"

using namespace engine;

namespace {

constexpr std::int32_t kFirstTFCell = 800;

// The sentence-code character of a word of type 33, a system command word.
constexpr char kCommandWordCode = 'D';

// ---- Shared steps ----------------------------------------------------------------


// The cell under work, read again: any routine a step calls may have left
// another cell in the buffer.
CellRecord& WorkCell(Mind& ai) {
  ReadCell(ai, ai.engine.LoopIndex);
  return Buffer(ai);
}

bool FullPassMode(std::int32_t mode) { return mode < 5 || mode > 10; }

// Starts the program a command cell names with its parameters. The platform
// starts it directly (no command line is built), in the start folder; a start
// that fails is logged. The Firewall setting refuses every start.
void StartCellProgram(Mind& ai, const std::string& program, const std::string& parameters) {
  if (ai.shell.Firewall == 1) return;
  const std::string file = common::ReplaceAll(program, "\\", "/");
  if (ai.os.launcher.StartWithParameters(file, parameters, ai.StartFolder)) return;
  Scrole(ai, "BD: SYS:    program start FAIL... " + program);
}

// Copies the file of field 9 to the file of field 10; an existing target is
// kept unless `overwrite`.
bool CopyCellFile(Mind& ai, const CellRecord& cell, bool overwrite) {
  const std::string from = cell.Translation9, to = cell.Translation10;
  if (from.empty() || to.empty()) return false;
  const std::string source = common::StartPath(ai.StartFolder, from);
  const std::string target = common::StartPath(ai.StartFolder, to);
  std::error_code failed;
  if (!overwrite && std::filesystem::exists(target, failed)) return false;
  // Both names come from the cell: read and written through the bounded
  // opener, so a FIFO or a device on either side is refused at once.
  std::string bytes;
  return common::ReadBoundedFile(source, bytes) == common::FileRefusal::kNone && common::WriteFileBytes(target, bytes);
}

void DeleteCellFile(Mind& ai, const std::string& name) {
  if (name.empty()) return;
  std::error_code failed;
  std::filesystem::remove(common::StartPath(ai.StartFolder, name), failed);
}

// ---- The per-cell steps -----------------------------------------------------------

// A sentence-code cell of operation 1 starts the program of field 9 and
// answers with field 8.
void FirstPassTF(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  const CellRecord& cell = WorkCell(ai);
  if (cell.Translation2 == 1) {
    ++sh.ProcessCounters[13];
    Trace(ai, "FirstPassTF...system commad on: " + cell.Translation9);
    en.RunParameters = cell.Translation10;
    const std::string program = cell.Translation9, answer = cell.Translation8;
    if (sh.Firewall != 1) StartCellProgram(ai, program, en.RunParameters);
    en.ToPrint = answer;
    en.ReplyQuality = sh.RQSlider[14];
  }
  en.ToPrintTrace[4] = en.ToPrint;
}

// Step 3 of SecondPassTF: what a cell's operation does when the first input
// word is a system command word.
void SystemOperation(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  ai.gen.CheckWordsOn = 1;
  if (sh.Firewall == 1) {
    Scrole(ai, "BD: SYS:  system commands deactivated FIREWALL... ");
    return;
  }
  ai.kw.RASHold = 1;
  const CellRecord cell = WorkCell(ai);
  const std::int32_t operation = cell.Translation2;
  if (operation == 1) {
    en.ReplyQuality = sh.RQSlider[14];
    ++sh.ProcessCounters[20];
    Scrole(ai, "BD:  RQ: 20 system commad SYS on: " + cell.Translation9);
    en.RunParameters = cell.Translation10;
    StartCellProgram(ai, cell.Translation9, en.RunParameters);
    Trace(ai, "SecondPassTF...system commad on: " + cell.Translation9 + "," + en.RunParameters);
    en.ToPrint = cell.Translation8;
    return;
  }
  if (operation == 2) {
    ++sh.ProcessCounters[21];
    en.TempToPrint = CopyCellFile(ai, cell, cell.Translation4 == 35) ? "BD: SYS:    file copy SUCCESS... "
                                                                     : "BD: SYS:    file copy FAIL...    ";
    Scrole(ai, en.TempToPrint);
    return;
  }
  if (operation == 4) {
    ++sh.ProcessCounters[22];
    en.TempToPrint = "MiscVar: " + cell.Translation9;
    DeleteCellFile(ai, cell.Translation9);
    en.ReplyQuality = 3;
    return;
  }
  if (operation == 5) {
    if (CopyCellFile(ai, cell, cell.Translation4 == 35)) {
      DeleteCellFile(ai, cell.Translation9);
      Scrole(ai, "BD: SYS:  file move SUCCESS... ");
    } else {
      Scrole(ai, "BD: SYS:  file move FAIL...    ");
    }
    return;
  }
  if (operation < 11 || operation > 29) return;
  DigitalCodeOut(ai);
  const std::string keyword = cell.Translation5;
  if (keyword == "cleardigital5to7immediatley")
    for (int channel = 5; channel <= 7; ++channel) ClearDigitalChannel(ai, channel);
  if (keyword == "cleardigital1to4immediatley")
    for (int channel = 1; channel <= 4; ++channel) ClearDigitalChannel(ai, channel);
  ai.senses.DigitalClearLater = keyword == "cleardigital1to4" ? 1 : keyword == "cleardigital5to7" ? 2 : 0;
}

// A cell whose word is the input word, or a sentence-code cell.
void SecondPassTF(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  const std::int32_t n = en.LoopIndex;
  {
    const CellRecord& cell = WorkCell(ai);
    switch (cell.Translation4) {
      case 5:
        ++sh.ProcessCounters[14];
        en.AdverbWord = cell.Translation6;
        break;
      case 3:
        ++sh.ProcessCounters[15];
        en.AdjectiveWord = cell.Translation6;
        break;
      case 4:
        ++sh.ProcessCounters[16];
        en.VerbWords = {en.TFWord, Num(n), cell.Translation11};
        en.TempToPrint = "Verb: " + en.TFWord + "  ";
        break;
      case 2:
        ++sh.ProcessCounters[17];
        en.NounWords[0] = en.TFWord;
        en.NounWords[1] = Num(n);
        en.NounWords[2] = cell.Translation11;
        en.TempToPrint = "Noun: " + en.TFWord + "  ";
        break;
      default:
        break;
    }
  }
  OneAndHalf(ai);
  WorkCell(ai);
  TransInputUsingField3(ai);

  if (!en.SentenceCode.empty() && en.SentenceCode[0] == kCommandWordCode) SystemOperation(ai);
  const CellRecord cell = WorkCell(ai);
  if (cell.Translation2 == 3) en.Field2ThreeCell = n;
  if (cell.Translation4 == 23) {
    ++sh.ProcessCounters[30];
    if (!cell.Translation9.Empty()) en.Type23Prefix = cell.Translation9;
    en.ToPrint = cell.Translation7;
    en.Type23Suffix = cell.Translation10;
    en.ReplyQuality = sh.RQSlider[14] - 1;
    en.TempToPrint = en.Type23Prefix + " " + cell.Translation7 + " " + en.Type23Suffix;
  }
  en.ToPrintTrace[5] = en.ToPrint;
  if (en.ToPrint == en.AiInput) en.ToPrint = en.Field3Reply;
}

void RecordSCMatch(Mind& ai, std::int32_t cell) {
  CountedCells<4>& ring = ai.engine.SCMatchCells;
  ring.Count = ring.Count >= 4 ? 1 : ring.Count + 1;
  ring.Entry[ring.Count] = cell;
}

// The sentence-code step: looks at the sentence code, not at the word.
void TFsub01(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  if (en.SentenceCode.empty()) return;
  const std::int32_t n = en.LoopIndex;
  const CellRecord& cell = WorkCell(ai);
  const std::string word = cell.Translation6;

  if (word == en.SentenceCode) {
    ++sh.ProcessCounters[9];
    ai.bd.TFFoundFields.WeightsMiscVar04 = cell.WeightsMiscVar04;
    FirstPassTF(ai);
    en.ToPrintTrace[8] = en.ToPrint;
    if (en.ReplyQuality == 0) {
      const CellRecord& again = WorkCell(ai);
      const std::string field8 = again.Translation8;
      if (field8.empty()) {
        en.MiscVar = again.Translation11;
        en.MiscInt = n;
        Trace(ai, "TFsub01...just before PRTags...SentenceCode: " + en.SentenceCode);
        PRTags(ai);
      } else if (common::Contains(field8, "<")) {
        en.MiscVar = field8;
        PRTags(ai);
      } else {
        en.ToPrint = field8;
      }
      en.ReplyQuality = sh.RQSlider[14];
      SecondPassTF(ai);
    }
    en.TempToPrint = "SC:  BD:    " + common::TrimLeft(en.SentenceCode);
    WorkCell(ai);
    OneAndHalf(ai);
    RecordSCMatch(ai, n);
  }

  const CellRecord& pattern = WorkCell(ai);
  const std::int32_t type = pattern.Translation4;
  if (!common::Contains(en.SentenceCode, word) || (type != 60 && type != 61)) return;
  if (word != en.PattenString) {
    ++sh.ProcessCounters[10];
    en.PattenString = word;
    RecordSCMatch(ai, n);
    OneAndHalf(ai);
  }
  en.TempToPrint = "PR:  SC:    " + word;
}

void TFAddField7(Mind& ai) {
  Engine& en = ai.engine;
  ++ai.shell.ProcessCounters[34];
  en.ToPrint += " " + WorkCell(ai).Translation7 + " ";
  en.ReplyQuality = ai.shell.RQSlider[14];
}

// A cell whose word is the input word: its mode may switch the processing
// mode; then it translates the word or takes part in the answer.
void TFWordFound(Mind& ai) {
  Engine& en = ai.engine;
  const CellRecord& cell = WorkCell(ai);
  if (en.TFWord.empty() || cell.Translation6 != en.TFWord) return;
  ++ai.shell.ProcessCounters[11];
  en.TempToPrint = "word found in TF TempToPrint = Translation6";
  const std::int32_t ownMode = cell.Translation1;
  if (ownMode == 5 || ownMode == 6 || ownMode == 8) en.ProcessMode = ownMode;
  if (ownMode == 7) {
    en.ProcessMode = 7;
    en.ReplyQuality = ai.shell.RQSlider[14];
  }
  const std::int32_t mode = en.ProcessMode;
  if (mode >= 5 && mode <= 9 && mode != 6) {
    TFAddField7(ai);
    // The word that switches to translation drops its own field 7 and
    // everything collected before it.
    if (ownMode == 5) en.ToPrint.clear();
  } else if (mode != 6) {
    SecondPassTF(ai);
  }
  en.ToPrintTrace[9] = en.ToPrint;
}

void TFDetailMatch(Mind& ai) {
  Engine& en = ai.engine;
  if (en.LoopIndex <= 50 || en.TFWord.empty()) return;
  const CellRecord& cell = WorkCell(ai);
  if (common::Contains(cell.Translation12.View(), en.TFWord) && cell.Translation4 != 32) en.TempToPrint = cell.Translation6;
}

// The steps of the walk that may act on cell c in the current mode, judged
// from the stored record.
struct Steps {
  bool sub01 = false, wordFound = false, detail = false;
  bool Any() const { return sub01 || wordFound || detail; }
};

bool SentenceCodeStep(std::int32_t mode) { return FullPassMode(mode); }
bool WordStep(std::int32_t mode) { return FullPassMode(mode) || mode == 5; }
bool DetailStep(std::int32_t mode) { return FullPassMode(mode) || mode == 6; }

bool PatternCell(const Engine& en, const unsigned char* record) {
  const std::string_view word = CellWordOf(record);
  const std::int32_t type = CellTypeOf(record);
  return (type == 60 || type == 61) && !word.empty() && common::Contains(en.SentenceCode, word);
}

Steps StepsFor(Mind& ai, std::int32_t c) {
  const Engine& en = ai.engine;
  const unsigned char* record = ai.bd.BrainDatabaseFile.RecordBytes(c);
  const std::string_view word = CellWordOf(record);
  const std::int32_t mode = en.ProcessMode;
  Steps s;
  if (SentenceCodeStep(mode) && !en.SentenceCode.empty())
    s.sub01 = word == en.SentenceCode || PatternCell(en, record);
  if (WordStep(mode)) s.wordFound = !en.TFWord.empty() && word == en.TFWord;
  if (DetailStep(mode))
    s.detail = c > 50 && common::Contains(CellDetailOf(record), en.TFWord) && CellTypeOf(record) != 32;
  return s;
}

void RunSteps(Mind& ai, std::int32_t c, const Steps& steps) {
  ai.engine.LoopIndex = c;
  if (steps.sub01) TFsub01(ai);
  if (steps.wordFound) TFWordFound(ai);
  if (steps.detail) TFDetailMatch(ai);
}

// One word's walk over cells first..last, cell by cell.
void WalkEveryCell(Mind& ai, std::int32_t first, std::int32_t last) {
  for (std::int32_t c = first; c <= last; ++c) {
    const Steps steps = StepsFor(ai, c);
    if (steps.Any()) RunSteps(ai, c, steps);
  }
}

// The next cell above `after` on which the sentence-code step or the word
// step can act in the current state; 0 when there is none up to `last`.
std::int32_t NextActingCell(Mind& ai, std::int32_t after, std::int32_t last) {
  const Engine& en = ai.engine;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  std::int32_t next = 0;
  auto take = [&](std::int32_t c) {
    if (c != 0 && (next == 0 || c < next)) next = c;
  };
  if (SentenceCodeStep(en.ProcessMode) && !en.SentenceCode.empty()) {
    take(file.FindWord(en.SentenceCode, after + 1, last));
    for (const std::int32_t type : {60, 61}) {
      std::int32_t c = after;
      while ((c = file.NextOfType(type, c, next != 0 ? next - 1 : last)) != 0 && !PatternCell(en, file.RecordBytes(c))) {
      }
      take(c);
    }
  }
  if (WordStep(en.ProcessMode) && !en.TFWord.empty()) take(file.FindWord(en.TFWord, after + 1, last));
  return next;
}

// The highest cell from first to last on which the detail step acts.
std::int32_t LastDetailCell(Mind& ai, std::int32_t first, std::int32_t last) {
  const std::string& word = ai.engine.TFWord;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  first = std::max(first, 51);
  std::int32_t c = last + 1;
  while ((c = file.LastDetailHolding(word, first, c - 1)) != 0 && CellTypeOf(file.RecordBytes(c)) == 32) {
  }
  return c;
}

// One word's walk over cells first..last, visiting only the cells that can
// act: the cells of the sentence code, the pattern cells and the cells of
// the word, found through the store's indexes. Between two such cells only
// the detail step can act, and all it leaves is the word of the last cell
// it acted on, so of those only the last one is visited. The mode, the word
// and the cells are taken afresh after each visit, as the steps may change
// them.
void WalkActingCells(Mind& ai, std::int32_t first, std::int32_t last) {
  std::int32_t done = first - 1;
  while (done < last) {
    const std::int32_t next = NextActingCell(ai, done, last);
    const std::int32_t upTo = next != 0 ? next - 1 : last;
    if (DetailStep(ai.engine.ProcessMode) && !ai.engine.TFWord.empty()) {
      const std::int32_t detail = LastDetailCell(ai, done + 1, upTo);
      if (detail != 0) RunSteps(ai, detail, Steps{false, false, true});
    }
    if (next == 0) break;
    const Steps steps = StepsFor(ai, next);
    if (steps.Any()) RunSteps(ai, next, steps);
    done = next;
  }
}

// Mode 6, after a word's scan: the word's translation joins the answer once.
void DetailWordIntoAnswer(Mind& ai) {
  Engine& en = ai.engine;
  if (!en.ToPrint.empty()) en.ToPrint += " ";
  if (en.TempToPrint == Buffer(ai).Translation6) en.TempToPrint.clear();
  if (!common::Contains(en.ToPrint, en.TempToPrint)) en.ToPrint += en.TempToPrint;
  en.ReplyQuality = ai.shell.RQSlider[14] + 1;
}

void TranslateInput(Mind& ai, bool everyCell) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Trace(ai, "TransInputUsingTF");
  ai.os.ui.PumpMessages();
  PassCount(ai);

  en.TFWord.clear();
  en.RunParameters.clear();
  ReadCell(ai, 1);
  en.TFLastCell = Buffer(ai).Node01ToCell;
  en.BuildingAnswer.clear();
  for (std::string& v : en.VerbWords) v.clear();
  for (int i = 0; i <= 2; ++i) en.NounWords[i].clear();
  en.AdjectiveWord.clear();
  en.AdverbWord.clear();
  en.Field3Reply.clear();
  en.Type23Prefix.clear();
  en.Type23Suffix.clear();
  for (std::string& w : en.AnswerWords) w.clear();

  const CellStore& file = ai.bd.BrainDatabaseFile;
  // Cells past the end of the file are not cells: the walk stops there.
  const std::int32_t last = file.IsOpen() ? std::min(en.TFLastCell, file.RecordCount()) : 0;
  for (int w = 1; w <= en.InputWordCount; ++w) {
    en.TFWord = en.InputWords[w];
    en.TempToPrint = en.TFWord;
    if (everyCell) {
      WalkEveryCell(ai, kFirstTFCell, last);
    } else {
      WalkActingCells(ai, kFirstTFCell, last);
    }
    // The walk leaves its last cell in the buffer.
    if (last >= kFirstTFCell) ReadCell(ai, last);
    if (en.ProcessMode == 6) DetailWordIntoAnswer(ai);
  }
  // As after a finished loop: OneAndHalf stages nothing until the next walk.
  en.LoopIndex = en.TFLastCell + 1;
  Scrole(ai);
}

}  // namespace

void TransInputUsingTF(Mind& ai) { TranslateInput(ai, false); }

void engine::TransInputUsingTFEveryCell(Mind& ai) { TranslateInput(ai, true); }

void OneAndHalf(Mind& ai) {
  Engine& en = ai.engine;
  Keywords& kw = ai.kw;
  const CellRecord& cell = Buffer(ai);
  const std::string keyword = cell.Translation5;
  // Right after a finished walk (LoopIndex one past its last cell) nothing
  // is staged.
  const bool inWalk = en.LoopIndex != en.TFLastCell + 1;
  if (inWalk && !keyword.empty() && common::Lower(keyword) != "na") {
    ++ai.shell.ProcessCounters[17];
    if (kw.CreateAReply.empty()) {
      FillKeywordArgs(ai, cell, en.LoopIndex);
      en.KeywordSourceCell = en.LoopIndex;
      Trace(ai, "OneAndHalf...");
    }
  }
  if (cell.Translation2 == 3) en.Field2ThreeCell = en.LoopIndex;
}
