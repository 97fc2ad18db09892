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

#include "engine/internal.h"
#include "shell/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kFirstTFCell = 800;

// The sentence-code character of a word of type 33, a system command word.
constexpr char kCommandWordCode = 'D';

// ---- Reading a record without decoding it --------------------------------------
// The walk reads every cell once per word; most cells can't act on the word,
// so the fields that decide that are read straight from the stored record.

std::int32_t RawNumber(const unsigned char* record, int offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | record[offset + i];
  return static_cast<std::int32_t>(v);
}

std::string_view RawText(const unsigned char* record, int offset) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  size_t n = 0;
  while (n < cellfmt::kTextSize - 1 && text[n] != 0) ++n;
  return {text, n};
}

std::int32_t RawType(const unsigned char* record) { return RawNumber(record, cellfmt::kTranslation1Offset + 12); }

std::string_view RawDetail(const unsigned char* record) {
  return RawText(record, cellfmt::kTranslation5Offset + 7 * cellfmt::kTextSize);
}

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
  if (ai.os.launcher.Start(file, parameters, ai.StartFolder)) return;
  Scrole(ai, "BD: SYS:    program start FAIL... " + program);
}

// Copies the file of field 9 to the file of field 10; an existing target is
// kept unless `overwrite`.
bool CopyCellFile(Mind& ai, const CellRecord& cell, bool overwrite) {
  const std::string from = cell.Translation9, to = cell.Translation10;
  if (from.empty() || to.empty()) return false;
  std::error_code failed;
  const auto options =
      overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  const bool copied = std::filesystem::copy_file(common::StartPath(ai.StartFolder, from),
                                                 common::StartPath(ai.StartFolder, to), options, failed);
  return copied && !failed;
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

Steps StepsFor(Mind& ai, std::int32_t c) {
  const Engine& en = ai.engine;
  const unsigned char* record = ai.bd.BrainDatabaseFile.RecordBytes(c);
  const std::string_view word = CellWordOf(record);
  const std::int32_t mode = en.ProcessMode;
  Steps s;
  if (FullPassMode(mode) && !en.SentenceCode.empty()) {
    const std::int32_t type = RawType(record);
    s.sub01 = word == en.SentenceCode ||
              (!word.empty() && common::Contains(en.SentenceCode, word) && (type == 60 || type == 61));
  }
  if (FullPassMode(mode) || mode == 5) s.wordFound = !en.TFWord.empty() && word == en.TFWord;
  if (FullPassMode(mode) || mode == 6)
    s.detail = c > 50 && common::Contains(RawDetail(record), en.TFWord) && RawType(record) != 32;
  return s;
}

// Mode 6, after a word's scan: the word's translation joins the answer once.
void DetailWordIntoAnswer(Mind& ai) {
  Engine& en = ai.engine;
  if (!en.ToPrint.empty()) en.ToPrint += " ";
  if (en.TempToPrint == Buffer(ai).Translation6) en.TempToPrint.clear();
  if (!common::Contains(en.ToPrint, en.TempToPrint)) en.ToPrint += en.TempToPrint;
  en.ReplyQuality = ai.shell.RQSlider[14] + 1;
}

}  // namespace

void TransInputUsingTF(Mind& ai) {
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
    for (std::int32_t c = kFirstTFCell; c <= last; ++c) {
      const Steps steps = StepsFor(ai, c);
      if (!steps.Any()) continue;
      en.LoopIndex = c;
      if (steps.sub01) TFsub01(ai);
      if (steps.wordFound) TFWordFound(ai);
      if (steps.detail) TFDetailMatch(ai);
    }
    // The walk leaves its last cell in the buffer.
    if (last >= kFirstTFCell) ReadCell(ai, last);
    if (en.ProcessMode == 6) DetailWordIntoAnswer(ai);
  }
  // As after a finished loop: OneAndHalf stages nothing until the next walk.
  en.LoopIndex = en.TFLastCell + 1;
  Scrole(ai);
}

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
      kw.CreateAReply = common::Lower(keyword);
      kw.KeywordWord = cell.Translation6;
      kw.KeywordF7 = cell.Translation7;
      kw.KeywordF8 = cell.Translation8;
      kw.SendToCreateAReply02 = cell.Translation9;
      kw.KeywordF10 = cell.Translation10;
      kw.KeywordF11 = cell.Translation11;
      kw.KeywordCell = en.LoopIndex;
      en.KeywordSourceCell = en.LoopIndex;
      Trace(ai, "OneAndHalf...");
    }
  }
  if (cell.Translation2 == 3) en.Field2ThreeCell = en.LoopIndex;
}
