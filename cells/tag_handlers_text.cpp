// Tag handlers for texts, fields, look-ups, filters and events: the grammar
// filter, the look-ups that pick a cell from the reply text, the four word
// filters, storing the reply in a field, the tag file, the numeric branch
// tests on the output code, fields and node words of another cell, the
// computed next cell and the event list.
//
// Handlers that read another cell either read the activated cell back at
// their end or leave the other cell in the record buffer, as each says; the
// tags after them see that record.
#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

using namespace cells;
using common::Contains;

namespace {


// The number of "<lookup:N>": from character 9 up to the first ">".
std::int32_t LookUpNumber(std::string_view group) {
  const size_t close = common::InStr(group, ">");
  if (close <= 9) return 0;
  return GroupNumber(common::Mid(group, 1, close), 9);
}

// The look-up did not find the reply text: it becomes a new word cell made
// from the template cell 1617. The new cell is not activated.
void AddLookUpWord(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (!ReadCellOrBlank(ai, 1617)) return;
  const CellRecord& t = Buffer(ai);
  PutInTFFieldsRecord& staged = bd.PutInTFFields;
  for (int k = 1; k <= 4; ++k) staged.Entry[k] = t.NumberField(k);
  staged.Text[1] = t.Translation5.Str();
  staged.Text[2] = ai.engine.ToPrint;
  for (int k = 7; k <= 12; ++k) staged.Text[k - 4] = t.TextField(k).Str();
  staged.Text[9] = t.WeightsMiscVar04.Str();
  bd.IsItInTF = 10;  // PutInTF skips its own look-up
  PutInTF(ai);
}

// The filters' word walk: the characters of the words whose digit in the
// code is "1" (kept) and those of the words after the order position (rest).
// A blank goes with the word before it; words from the ninth on all follow
// digit 9. `length` is the reply's length before it was trimmed, so
// positions past the end of the trimmed text add nothing.
void SplitByCode(const std::string& text, size_t length, const std::string& code, size_t order,
                 std::string& kept, std::string& rest) {
  size_t word = 1;
  for (size_t j = 1; j <= length && j <= text.size(); ++j) {
    const char ch = text[j - 1];
    if (code[word - 1] == '1') kept += ch;
    if (word > order) rest += ch;
    if (ch == ' ' && word < 9) ++word;
  }
}

void SetActivatedInputCode(Mind& ai, const std::string& code) {
  const std::int32_t self = ai.cells.ProcessCellNumber;
  if (!ReadCellOrBlank(ai, self)) return;
  Buffer(ai).InputCode = code;
  WriteCell(ai, self);
}

// Filters 1 and 2 on ToPrint. Filter 2 empties it when the cell's order
// (field 3) is set and is not where the cell word stands in the sentence code.
void CodeFilter(Mind& ai, int which, size_t order) {
  Engine& e = ai.engine;
  if (which == 2) {
    SetActivatedInputCode(ai, "001100000");
    const std::int32_t cellOrder = Buffer(ai).Translation3;
    if (cellOrder != 0 && cellOrder != static_cast<std::int32_t>(order)) {
      e.ToPrint.clear();
      if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter2...Order different...ABORTING");
      return;
    }
  }
  const std::string code = Buffer(ai).InputCode.Str();
  if (code.size() != 9 || e.ToPrint.empty()) return;
  const size_t length = e.ToPrint.size();
  e.ToPrint = common::Trim(e.ToPrint);
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter1...Input code: " + code);
  std::string kept, rest;
  SplitByCode(e.ToPrint, length, code, order, kept, rest);
  if (which == 1) {
    e.ToPrint = kept;
    if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter1: " + kept);
    return;
  }
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter2: " + rest);
  e.ToPrint.clear();
  if (common::Trim(rest).empty() || order == 0) return;
  e.ToPrint = rest;
  SetActivatedInputCode(ai, "110000000");
}

// Filter 3 drops the words that the last filter 3 already gave.
void DropGivenWords(Mind& ai) {
  Engine& e = ai.engine;
  std::string& given = ai.cells.Filter3Words;
  std::string out;
  for (const std::string& piece : common::Split(e.ToPrint, ' ')) {
    const std::string word = common::Trim(piece);
    if (!word.empty() && !Contains(given, word)) out += word + " ";
  }
  e.ToPrint = common::Trim(out);
  given = e.ToPrint;
}

// Field `field` of the cell a "<fN-cell:M>" group names from `from` on (0:
// the looked-up cell). The activated cell is read back afterwards.
std::string FieldOfCell(Mind& ai, int field, size_t from) {
  Cells& c = ai.cells;
  std::int32_t n = GroupNumber(c.TagGroup, from);
  if (n == 0 && c.LookUpCell > 1) n = c.LookUpCell;
  if (n <= 1) return "";
  // A number past the last cell gives nothing (rather than a field of the
  // record the buffer happened to hold).
  std::string result;
  if (ReadCellOrBlank(ai, n)) result = Buffer(ai).TextField(field).Str();
  ReadCellOrBlank(ai, c.ProcessCellNumber);
  return result;
}

}  // namespace

void NNETagsGrammar(Mind& ai, const std::string& group) {
  Engine& e = ai.engine;
  if (common::Mid(group, 10, 1) == "2") {
    e.ToPrint = common::Lower(OutputFiltreFour(ai, e.ToPrint, "NNETags", 6));
    ai.cells.SwopVar = Num(e.MiscInt);
    return;
  }
  e.ToPrint = common::Lower(OutputFiltreTwo(ai, e.ToPrint, "NNETags", 0));
}

void NNETagsLookUp(Mind& ai) {
  const std::string g = ai.cells.TagGroup;
  if (Contains(g, "lookup-ac")) {
    if (NNETagsLookUpActivate(ai) == 1) return;
    if (Contains(g, "lookup-ac-add") && !ai.engine.ToPrint.empty()) AddLookUpWord(ai);
  }
  if (Contains(g, "lookup-cell")) NNETagsLookUpCell(ai);
  if (Contains(g, "lookup:")) NNETagsLookUpSet(ai);
}

std::int32_t NNETagsLookUpActivate(Mind& ai) {
  BrainDb& bd = ai.bd;
  LookInTFFor(ai, common::Trim(ai.engine.ToPrint), "NNELookUpNum");
  if (bd.IsItInTF == 1) {
    ai.cells.NextCellToActivate = bd.TFFoundCell;
    ai.cells.LookUpCell = bd.TFFoundCell;
  }
  return bd.IsItInTF;
}

void NNETagsLookUpCell(Mind& ai) {
  BrainDb& bd = ai.bd;
  const std::string t = common::Trim(ai.engine.ToPrint);
  const double n = common::TextToNumber(t);
  if (n > 1 && n <= bd.BDLastEntry) {
    ai.cells.LookUpCell = static_cast<std::int32_t>(common::RoundHalfEven(n));
    return;
  }
  LookInTFFor(ai, t, "NNELookUpNum");
  if (bd.IsItInTF == 1) ai.cells.LookUpCell = bd.TFFoundCell;
}

void NNETagsLookUpSet(Mind& ai) { ai.cells.LookUpCell = LookUpNumber(ai.cells.TagGroup); }

void NNETagsFilter(Mind& ai) {
  const std::string g = ai.cells.TagGroup;
  const size_t order = common::InStr(ai.engine.SentenceCode, Buffer(ai).Translation6.View());
  int which = 0;
  for (int k = 1; k <= 4; ++k)
    if (g == "<filter:" + common::BareNum(k) + ">") which = k;
  if (which == 0) return;
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsFilter...NNETagStr01: " + g);
  if (which <= 2) {
    CodeFilter(ai, which, order);
    return;
  }
  if (which == 3) {
    DropGivenWords(ai);
    return;
  }
  if (!ai.engine.UDPBadWord.empty()) ai.engine.ToPrint = ai.engine.UDPBadWord;
}

void NNETagsToPrintField(Mind& ai, const std::string& group) {
  Cells& c = ai.cells;
  const std::string& text = ai.engine.ToPrint;
  const std::int32_t target = c.LookUpCell > 1 ? c.LookUpCell : c.ProcessCellNumber;
  if (target <= 1) return;
  // A cell that cannot be read is not written: the buffer would still hold
  // another cell, which would then be stored under this number.
  if (!ReadCellOrBlank(ai, target)) return;
  CellRecord& r = Buffer(ai);
  static constexpr std::string_view kNumberFields[] = {"f01", "f02", "f03", "f04"};
  for (int k = 1; k <= 4; ++k)
    if (Contains(group, kNumberFields[k - 1]))
      r.NumberField(k) = static_cast<std::int32_t>(WholeNumber(text));
  for (int k = 7; k <= 12; ++k)
    if (Contains(group, "f" + common::BareNum(k))) r.TextField(k) = text;
  if (Contains(group, "toprint-i")) r.InputCode = ConvertToBinary09(WholeNumber(text));
  WriteCell(ai, target);
}

namespace {
// The tag file keeps less than 250 characters; this much of it is read.
constexpr size_t kTagFileCap = 64 * 1024;
}  // namespace

std::string NNETagsTagFile(Mind& ai) {
  const std::string name = Buffer(ai).Translation9.Str();
  if (name.empty()) {
    ShowMessage(ai, "no filename", "stop..");
    return "";
  }
  // Only the head of a regular file is read: a device or a FIFO is no text
  // and would never end.
  std::vector<std::string> lines;
  if (!common::ReadRegularFileLines(common::StartPath(ai.StartFolder, name), lines, kTagFileCap)) {
    ShowMessage(ai, "Can't open file", "Stop");
    return "";
  }
  // A line that would make the text 250 characters or more is skipped;
  // shorter lines after it may still follow.
  std::string result;
  for (const std::string& line : lines)
    if (line.size() + result.size() < 250) result += line;
  return result;
}

std::int32_t NNETagsIfoAbove(Mind& ai) {
  return Convert9bitBase2ToB10(ai.cells.NNOut.c_str()) > GroupNumber(ai.cells.TagGroup, 14) ? 1 : 0;
}

std::int32_t NNETagsIfoBelow(Mind& ai) {
  return Convert9bitBase2ToB10(ai.cells.NNOut.c_str()) < GroupNumber(ai.cells.TagGroup, 14) ? 1 : 0;
}

std::string NNETagsF7Cell(Mind& ai) { return FieldOfCell(ai, 7, 10); }
std::string NNETagsF8Cell(Mind& ai) { return FieldOfCell(ai, 8, 10); }
std::string NNETagsF9Cell(Mind& ai) { return FieldOfCell(ai, 9, 10); }
std::string NNETagsF10Cell(Mind& ai) { return FieldOfCell(ai, 10, 11); }
std::string NNETagsF11Cell(Mind& ai) { return FieldOfCell(ai, 11, 11); }
std::string NNETagsF12Cell(Mind& ai) { return FieldOfCell(ai, 12, 11); }

void NNETagsNodeWordsCell(Mind& ai) {
  Cells& c = ai.cells;
  std::int32_t n = GroupNumber(c.TagGroup, 17);
  if (n == 0 && c.LookUpCell > 1) n = c.LookUpCell;
  if (Tracing(ai)) {
    const std::string& g = c.TagGroup;
    Trace(ai, "NNETagsNodeWordsCell...cell: " + (g.size() > 17 ? common::Mid(g, 17, g.size() - 17) : ""));
  }
  if (n <= 1) return;
  // The activated cell's output code picks the node words of cell n; the
  // record is not written.
  const std::string code = Buffer(ai).OutputCode.Str();
  if (!ReadCellOrBlank(ai, n)) return;
  Buffer(ai).OutputCode = code;
  NNETagsNodeWords(ai);
}

void NNETagsAC(Mind& ai) {
  Cells& c = ai.cells;
  const std::int32_t n = GroupNumber(c.TagGroup, 15);
  const std::int32_t v = Convert9bitBase2ToB10(c.NNOut.c_str());
  const std::int64_t next = static_cast<std::int64_t>(n) + v;
  c.NextCellToActivate = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX));
  LetMessagesRun(ai);
  Scrole(ai, "NNE: TAG:   activate-b10+" + common::BareNum(n) + "," + Num(v) + "+" + common::BareNum(n) + "=" +
                 common::BareNum(static_cast<long long>(next)));
}

void NNETagsEventActivate(Mind& ai, std::int32_t cell) {
  common::TextFile file(common::StartPath(ai.StartFolder, "NNEEventActivateMatrix.txt"), "a");
  if (!file.IsOpen() || !file.WriteLine(common::BareNum(cell)) || !file.Close())
    ShowMessage(ai, "Can't create file", "NNEEventActivate");
}
