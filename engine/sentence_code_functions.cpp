// The stages that act on the shape of the input rather than its meaning:
// SpecialSCFunctions reacts to patterns of the sentence code (a declared
// word type, a question about a word, the mood letters, the word to ask the
// peer about and to learn next, and the cell functions typed as one word:
// a>b, a<b, a=b, a^b); WSBOutput offers the sensor loop's latest word;
// StoreNumbers keeps the input's numbers in cell 818.
#include <algorithm>
#include <mutex>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

using namespace engine;

namespace {

constexpr std::int32_t kJFollowUpCell = 21;
constexpr std::int32_t kIFollowUpCell = 103;
constexpr std::int32_t kNumbersCell = 818;
constexpr std::int32_t kFunctionCell = 928;
constexpr std::int32_t kSwapCell = 1618;
constexpr std::int32_t kFirstWordCell = 2000;


// The input word at the first position of `mark` in the sentence code.
std::string WordAt(const Engine& en, const std::string& mark) {
  const size_t at = common::InStr(en.SentenceCode, mark);
  if (at == 0 || at >= en.InputWords.size()) return "";
  return en.InputWords[at];
}

// A line that begins "BR" or "AR" declares the type of its first word: a
// "4=" marker, or the marker that a type name in the line stands for.
void DeclareWordType(Mind& ai) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  std::string line = en.PreviousBoxText;
  if (!common::Contains(line, "4=")) {
    const std::string original = line;
    const std::pair<const char*, const char*> markers[] = {
        {"noun", "4=2"}, {"adj", "4=3"}, {" verb", "4=4"}, {"adv", "4=5"}, {"aicode", "4=40"}};
    for (const auto& [name, marker] : markers)
      if (common::Contains(original, name)) line += marker;
  }
  std::int32_t type = 0;
  if (const size_t at = common::InStr(line, "4=")) {
    type = static_cast<std::int32_t>(common::TextToInt(common::Mid(line, at + 2, 3)));
    line = common::TrimRight(common::Left(line, at - 1)) + " ";
  }
  PutInTFFieldsRecord& staged = bd.PutInTFFields;
  staged.Entry = {0, 0, 0, 0, type};
  for (int k = 1; k <= 8; ++k) staged.Text[k].clear();
  staged.Text[2] = en.InputWords[1];
  staged.Text[8] = common::Cut(line, common::kTextMax);
  PutInTF(ai);
}

// "ER" asks for the detail of a word; a single word gets the detail of its
// cell at half the quality.
void AnswerWordQuestion(Mind& ai) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const auto& slider = ai.shell.RQSlider;
  const std::string& code = en.SentenceCode;
  if (code.rfind("ER", 0) == 0) {
    ++ai.shell.ProcessCounters[31];
    const bool fourth = en.InputWords[3].size() < 2 || (code.size() >= 3 && code[2] == '8');
    const std::string word = fourth ? en.InputWords[4] : en.InputWords[3];
    bd.LookInTFForMode = 2;
    if (LookInTFFor(ai, word, "SpecialSCFunctions") == 1) {
      en.ToPrint = bd.TFFoundFields.Translation12;
      en.ReplyQuality = slider[11];
    }
    return;
  }
  if (common::Contains(en.AiInput, " ")) return;
  if (LookInTFFor(ai, en.AiInput, "SpecialSCFunctions02") == 1 && !bd.TFFoundFields.Translation12.empty()) {
    en.ToPrint = bd.TFFoundFields.Translation12;
    en.ReplyQuality = slider[11] / 2;
  }
}

void MarkTraces(Engine& en) {
  const std::string& code = en.SentenceCode;
  if (common::Contains(code, "j")) en.ToPrintTrace[11] = "SC";
  if (common::Contains(code, "R")) en.ToPrintTrace[10] = "is";
  if (common::Contains(code, "E")) en.ToPrintTrace[16] = "question";
  if (common::Contains(code, "H")) en.ToPrintTrace[17] = "you";
  if (common::Contains(code, "B")) en.ToPrintTrace[18] = "BWord";
}

// "J" lowers the mood and "I" raises it; the letter's cell gives the next
// follow-up.
void AdjustMood(Mind& ai) {
  Engine& en = ai.engine;
  std::int32_t cell = 0;
  if (common::Contains(en.SentenceCode, "J")) {
    en.RQWeight -= 1;
    cell = kJFollowUpCell;
  }
  if (common::Contains(en.SentenceCode, "I")) {
    en.RQWeight += 1;
    cell = kIFollowUpCell;
  }
  if (cell == 0) return;
  ReadCell(ai, cell);
  en.PendingFollowUp = Buffer(ai).Translation8;
}

// The word to ask the UDP peer about, and the next word to learn.
void ChooseWords(Mind& ai) {
  Engine& en = ai.engine;
  const std::string& code = en.SentenceCode;
  if (en.ProcessMode != 7) {
    if (common::Contains(code, "B")) en.UDPBadWord = WordAt(en, "B");
    if (common::Contains(code, "A")) en.UDPBadWord = WordAt(en, "A");
    if (common::Contains(code, "B") || common::Contains(code, "A")) ++ai.shell.ProcessCounters[141];
  }
  std::string kind;
  for (const char* mark : {"#", "A", "B"})
    if (common::Contains(code, mark)) kind = mark;
  if (kind.empty() || !ai.gen.NewTFWord.empty()) return;
  ai.gen.NewTFWord = WordAt(en, kind);
  ai.gen.NewTFWordCode = kind;
}

// The word cells (2000 on) whose field 6 is `left` and `right`; 0 when not
// found. A later match replaces an earlier one until both are known.
void FindCells(Mind& ai, std::int32_t last, const std::string& left, const std::string& right, std::int32_t& a,
               std::int32_t& b) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t end = file.IsOpen() ? std::min(last, file.RecordCount()) : 0;
  for (std::int32_t cell = kFirstWordCell; cell <= end && (a == 0 || b == 0); ++cell) {
    const std::string_view word = CellWordOf(file.RecordBytes(cell));
    if (word == left) a = cell;
    if (word == right) b = cell;
  }
}

void CopyCell(Mind& ai, std::int32_t from, std::int32_t to) {
  ReadCell(ai, from);
  WriteCell(ai, to);
}

// The cell function itself, on cells a and b; then cell 928 records it.
// Returns field 1 of cell 928.
std::int32_t RunCellFunction(Mind& ai, const std::string& op, const std::string& left, const std::string& right,
                             std::int32_t last) {
  Engine& en = ai.engine;
  std::int32_t a = 0;
  std::int32_t b = 0;
  FindCells(ai, last, left, right, a, b);
  if (a == 0) return 1;
  if (op == "^" && b == 0) {
    ReadCell(ai, a);
    Buffer(ai).Translation6 = right;
    WriteCell(ai, a);
  }
  if (b != 0 && op != "^") {
    if (op == "=") {
      CopyCell(ai, a, kSwapCell);
      CopyCell(ai, b, a);
      CopyCell(ai, kSwapCell, b);
    } else {
      ReadCell(ai, a);
      unsigned char record[cellfmt::kRecordSize];
      EncodeCell(Buffer(ai), record);
      DecodeCell(AddCellToCell(record, b, op.c_str()), Buffer(ai));
      WriteCell(ai, a);
    }
  }
  ReadCellOrEmpty(ai, kFunctionCell);
  const std::string numbers = op + " cell numbers:" + Num(a) + Num(b);
  Scrole(ai, "SSCF:       function: " + numbers);
  Trace(ai, "SpecialSCFunctions...Function: " + numbers);
  CellRecord& f = Buffer(ai);
  f.Translation7 = left;
  f.Translation8 = right;
  f.Translation10 = op;
  f.Translation11 = b == 0 ? right : "";
  f.Node01ToCell = a;
  f.Node02ToCell = b;
  const std::int32_t result = f.Translation1;
  const bool activate = f.Translation2 == 3;
  WriteCell(ai, kFunctionCell);
  if (activate) NNActivateCell(ai, kFunctionCell, "SpecialSCFunctions");
  en.AiInput = left + " " + right;
  en.UDPBadWord.clear();
  return result;
}

// After a sensor word reply "a>b" renames the sensor word: the first word
// cell whose field 7 is `left` gets `right`. Returns 0 when one changed.
std::int32_t ChangeSensorWord(Mind& ai, const std::string& left, const std::string& right, std::int32_t last) {
  Engine& en = ai.engine;
  for (std::int32_t cell = kFirstWordCell; cell <= last; ++cell) {
    if (!ReadCell(ai, cell)) break;
    if (Buffer(ai).Translation7 != left) continue;
    Buffer(ai).Translation7 = right;
    WriteCell(ai, cell);
    Trace(ai, "SpecialSCFunctions...f7 changed...entry:" + Num(cell) + " from: " + left + " to: " + right);
    ReadCell(ai, kFunctionCell);
    en.ToPrint = Buffer(ai).Translation8 + " " + left + " to " + right;
    Scrole(ai, "SWOP:       " + en.ToPrint);
    return 0;
  }
  return 1;
}

// A word without a cell that holds an operator: a cell function. Returns the
// stage's result.
std::int32_t CellFunctions(Mind& ai) {
  Engine& en = ai.engine;
  std::string& text = en.UDPBadWord;
  if (const size_t at = common::InStr(text, "%3d")) {
    text.replace(at - 1, 3, "=");
    Scrole(ai, "SWOP:       code removed, input changed to: " + text);
  }
  std::string op = "=";
  for (const char* mark : {">", "<", "^"})
    if (common::Contains(text, mark)) op = mark;
  const size_t at = common::InStr(text, op);
  if (at == 0) return 1;
  const std::string left = common::Left(text, at - 1);
  const std::string right = common::Mid(text, at + 1);
  if (left.empty() || right.empty()) return 1;
  // These rewrite the database for good: behind the firewall only input from
  // the input box (typed, or fed from a local file) may do that.
  if (ai.shell.Firewall == 1 && en.InputFromOutside == 1) {
    Scrole(ai, "SSCF:       firewall refused cell function from outside input: " + text);
    return 1;
  }
  ReadCell(ai, 1);
  const std::int32_t last = Buffer(ai).Node01ToCell;
  if (en.PreviousOutputProcess == "WSB") return ChangeSensorWord(ai, left, right, last);
  return RunCellFunction(ai, op, left, right, last);
}

}  // namespace

std::int32_t SpecialSCFunctions(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  std::int32_t result = 1;
  Trace(ai, "SpecialSCFunctions");
  const std::string code = en.SentenceCode;
  if (code.rfind("BR", 0) == 0 || code.rfind("AR", 0) == 0) DeclareWordType(ai);
  AnswerWordQuestion(ai);
  MarkTraces(en);
  AdjustMood(ai);
  ChooseWords(ai);
  if (common::Contains(code, "B") || common::Contains(code, "A")) result = CellFunctions(ai);
  if (common::Contains(code, "#") && ai.shell.LearnSwitch[11] == 1) LearningAskF12(ai);
  return result;
}

void WSBOutput(Mind& ai) {
  Engine& en = ai.engine;
  const std::string& text = ai.senses.WSBText;
  if (text.empty()) return;
  en.ToPrint = text;
  const std::int32_t rq = ai.shell.RQSlider[30];
  en.ReplyQuality = text != en.PreviousWSBText ? rq : rq / 2;
  en.PreviousWSBText = text;
  Scrole(ai, "WSB: RQ:" + Num(en.ReplyQuality) + "  control:" + Num(ai.senses.WSBCodeMode) + ", " + text);
}

void StoreNumbers(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  ReadCellOrEmpty(ai, kNumbersCell);
  Buffer(ai).Translation7 = Num(en.InputNumbers[2]);
  Buffer(ai).Translation8 = Num(en.InputNumbers[3]);
  Scrole(ai, "NUMBERS:   " + Num(en.InputNumbers[2]) + Num(en.InputNumbers[3]));
  WriteCell(ai, kNumbersCell);
  en.InputNumbers[1] = 0;
  en.InputNumbers[2] = 0;
  en.InputNumbers[3] = 0;
}
