// Tag handlers that add words to the reply, set its reply quality, name the
// next cell to activate and change the activated cell's input code.
//
// Each reads its group from TagGroup; numbers stand at fixed positions
// counted from the group's "<" ("<activate cell:N>": from character 16).
#include <algorithm>
#include <climits>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

using namespace cells;
using common::Contains;

namespace {


// The activation handlers let waiting window messages run once.
void SetNextCell(Mind& ai, std::int32_t cell, const std::string& traceText) {
  ai.cells.NextCellToActivate = cell;
  LetMessagesRun(ai);
  if (Tracing(ai)) Trace(ai, traceText + Num(cell));
}

}  // namespace

void NNETagsWords(Mind& ai) {
  const std::string& g = ai.cells.TagGroup;
  // "<words-ifo=" and a code take 20 characters before the text,
  // "<words-ifa:" 11; the closing ">" is left out.
  const size_t from = Contains(g, "ifo=") || Contains(g, "ifi=") ? 21 : 12;
  if (g.size() > from) AppendToPrint(ai, common::Mid(g, from, g.size() - from));
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETagsWords: " + ai.engine.ToPrint);
}

std::string TextToNNCode(const std::string& text) {
  int sum = 0;
  for (const char ch : text) {
    sum += static_cast<unsigned char>(ch);
    if (sum > 255) break;
  }
  if (sum > 500) sum = 500;
  return ConvertToBinary09(sum);
}

void NNETagsWordsIC(Mind& ai) {
  Cells& c = ai.cells;
  const std::string code = TextToNNCode(ai.engine.ToPrint);
  c.NNIn = code;
  if (!ReadCellOrBlank(ai, c.ProcessCellNumber)) return;
  Buffer(ai).InputCode = code;
  WriteCell(ai, c.ProcessCellNumber);
}

void NNETagsActivateCell(Mind& ai) {
  SetNextCell(ai, GroupNumber(ai.cells.TagGroup, 16), "NNActivateCell...activate next cell:");
}

void NNETagsIfpiActivate(Mind& ai) {
  SetNextCell(ai, GroupNumber(ai.cells.TagGroup, 12), "NNActivateCell...activate next cell:");
}

std::int32_t NNETagsTSAC(Mind& ai) {
  if (ai.engine.ToPrint != ai.cells.SwopVar) return 0;
  SetNextCell(ai, GroupNumber(ai.cells.TagGroup, 13), "NNActivateCell...NNETagsTSAC...activate next cell:");
  return 1;
}

void NNETagsRQ(Mind& ai) {
  const std::string& g = ai.cells.TagGroup;
  // One digit only: "<rq:10>" is too long and sets nothing.
  if (g.size() > 6) return;
  ai.engine.ReplyQuality = static_cast<std::int32_t>(common::TextToInt(common::Mid(g, 5, 1)));
}

void NNETagsRQNNE(Mind& ai) { ai.engine.ReplyQuality = ai.shell.RQSlider[32]; }

void NNETagsNodeWords(Mind& ai) {
  // Node k goes with character k of the output code, from the left.
  const std::string code = Buffer(ai).OutputCode.Str();
  std::vector<std::int32_t> cells;
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t linked = Buffer(ai).NodeToCell(k);
    if (static_cast<size_t>(k) <= code.size() && code[k - 1] == '1' && linked != 0) cells.push_back(linked);
  }
  std::string words;
  for (const std::int32_t cell : cells) {
    // A link to a cell that does not exist adds no word (the buffer would
    // still hold the cell read before it).
    if (!ReadCell(ai, cell)) continue;
    words += Buffer(ai).Translation6.Str() + " ";
  }
  AppendToPrint(ai, " " + words);
  ReadCellOrBlank(ai, ai.cells.ProcessCellNumber);
}

void NNETagsChangeInCode(Mind& ai) {
  Cells& c = ai.cells;
  const std::int32_t self = c.ProcessCellNumber;
  ReadCellOrBlank(ai, self);
  const std::string program = Buffer(ai).WeightsMiscVar04.Str();
  const size_t tag = common::InStr(program, "<i=cell:");
  if (tag == 0) return;
  const size_t from = tag + 8;
  const size_t close = common::InStr(program, ">", from);
  const std::string number = close == 0 ? common::Mid(program, from) : common::Mid(program, from, close - from);
  const long long n = common::TextToInt(number);
  if (Tracing(ai)) {
    Trace(ai, "ProcessCellNumber: " + Num(self));
    Trace(ai, "NNExpandedFields.WeightsMiscVar04: " + program);
    Trace(ai, "string NNETCICstr01 : " + number);
  }

  std::string code;
  if (n > 1) {
    // A cell past the last one leaves the activated cell in the buffer: its
    // own code, which changes nothing.
    const std::int32_t source = static_cast<std::int32_t>(std::min<long long>(n, INT32_MAX));
    ReadCell(ai, source);
    if (source == 1619)
      Buffer(ai).InputCode = Decission(ai, Buffer(ai).Translation2, Buffer(ai).Translation1);
    code = Buffer(ai).InputCode.Str();
    if (Tracing(ai)) Trace(ai, "NNActivateCell...use input from cell:" + Num(source) + " new code: " + code);
  } else if (n == 1) {
    code = ConvertToBinary09(WholeNumber(ai.engine.ToPrint));
    if (Tracing(ai)) Trace(ai, "NNETagsChangeInCode...use ToPrint value...NNETCICstr02: " + code);
  }

  if (!ReadCellOrBlank(ai, self)) return;
  if (!code.empty()) Buffer(ai).InputCode = code;
  WriteCell(ai, self);
  if (self == ai.bd.BrainEditorCell) EditorText(ai, kEditorInputCode, Buffer(ai).InputCode.Str());
}
