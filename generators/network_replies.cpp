// Replies of the cell networks: the input's code replayed through the matrix
// files of cell 919 (output kind 13), the words of the cells linking back to
// a keyword of the input (kind 15), and the words of the cells that a word
// cell's net output selects (kind 17).
#include <algorithm>
#include <string>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

// Cell 919 names up to three matrix files in its fields 8, 9 and 10, which NNEProcess replays in
// that order.
constexpr std::int32_t kMatrixCell = 919;
// The slot numbers index OutPutFiltre and OutPutRQ alike, so a reply and its quality must be
// stored under the same slot.
constexpr int kProcessSlot = 13;
constexpr int kBackwardSlot = 15;
constexpr int kCellNumbersSlot = 17;
// The backward reply stops growing at this length.
constexpr size_t kBackwardMax = 200;

// Field k of cell 919.
std::string MatrixFile(Mind& ai, int field) {
  // The hold covers both the read and the copy of the field, because ReadCellOrEmpty fills a
  // record buffer that other code shares.
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kMatrixCell);
  return ai.bd.NNExpandedFields.TextField(field).Str();
}

// The name is set and the replay taken under one hold: an activation on
// another thread sets the same argument to its cell's weights file.
void RunMatrix(Mind& ai, const std::string& file) {
  plat::Hold hold(ai.BDHold);
  ai.kw.SendToCreateAReply02 = file;
  NNWorkMatrix(ai);
}

// Node k's link straight from an encoded record.
std::int32_t NodeLinkOf(const unsigned char* record, int k) {
  // Nodes count from 1 and take 8 bytes each, with the link in the first four: node 3 starts 16
  // bytes after kNodesOffset.
  const unsigned char* at = record + cellfmt::kNodesOffset + 8 * (k - 1);
  // The bytes are little-endian and widened to unsigned before shifting, so a high top byte never
  // shifts into a sign bit. Bytes DA 07 00 00 give 218 + 7 * 256 = 2010.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                   static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

// The sentence-code characters WordFind prefers, in order.
constexpr char kWordFindOrder[] = {'\x8b', '7', '%', '\'', '&', '3', '.', '('};

}  // namespace

// Replays the three matrices at most once while NNEAnswerPending is 0. A later call finds ToPrint
// already emptied, so it stores nothing and leaves slot 13 as it was.
void NNEProcess(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  Cells& c = ai.cells;
  if (ai.shell.RQSlider[32] == 0) return;
  en.ReplyQuality = 0;
  en.ToPrint.clear();
  if (g.NNEAnswerPending == 0) {
    // A code set in NNCodeInput takes precedence; only without one is a code built from the input.
    if (!c.NNCodeInput.empty()) {
      c.NNUseThisCode = c.NNCodeInput;
    } else {
      NNUseAiInput(ai);
      NNCodes(ai);
      c.NNUseThisCode = c.NNIn;
    }
    const std::string first = MatrixFile(ai, 8);
    if (!first.empty()) {
      RunMatrix(ai, first);
      // The code is meant for one matrix only. If field 8 is empty it is still set here and goes
      // to the matrix of field 9; the clear after that step means field 10 never receives it.
      c.NNUseThisCode.clear();
    }
    const std::string second = MatrixFile(ai, 9);
    if (second.empty())
      ai.kw.SendToCreateAReply02 = second;
    else
      RunMatrix(ai, second);
    c.NNUseThisCode.clear();
    const std::string third = MatrixFile(ai, 10);
    if (third.empty())
      ai.kw.SendToCreateAReply02 = third;
    else
      RunMatrix(ai, third);
    // The replay can set a quality without printing any words, and that quality must not stand for
    // a blank reply.
    if (common::Trim(en.ToPrint).empty()) en.ReplyQuality = 0;
    const std::string shown = common::TrimLeft(en.ToPrint);
    ai.log.ScroleLine = "NNE: RQ:" + NumText(en.ReplyQuality) + "  " + shown;
    if (!shown.empty()) Scrole(ai);
    g.NNEAnswerPending = 1;
  } else {
    Trace(ai, "NNE...DoPOnce <> 0");
  }
  en.ToPrint = common::Trim(en.ToPrint);
  if (!en.ToPrint.empty()) {
    en.OutPutFiltre[kProcessSlot] = en.ToPrint;
    en.OutPutRQ[kProcessSlot] = en.ReplyQuality;
    Trace(ai, "NNE...RQ:" + NumText(en.ReplyQuality) + ", ToPrint:*" + en.ToPrint + "*");
  }
  // The quality now lives in OutPutRQ, so the shared value is reset and cannot pass to another
  // reply.
  en.ReplyQuality = 0;
}

// Scans the cell records for links to the start cell or the keyword's cell and gathers their words
// in cell order. With a subject in state 1, its cell is the start and the keyword's cell is a
// second target.
void NNEBackward(Mind& ai) {
  Engine& en = ai.engine;
  Log& log = ai.log;
  BrainDb& bd = ai.bd;
  const auto& states = ai.gen.ParameterStates;
  const std::int32_t rq = ai.shell.RQSlider[34];
  if (rq == 0) return;
  if (!common::TrimLeft(en.ToPrint).empty()) Scrole(ai);
  plat::Hold hold(ai.BDHold);
  log.ScroleLine = "NNEB:       keywords:";
  std::string reply;
  std::int32_t k = 0;
  const std::string keyword = !states[9].empty() ? states[9] : states[14];
  if (!keyword.empty()) {
    // Only this look-up's cell: a keyword not found links nothing.
    LookInTFFor(ai, keyword, "NNEBackward");
    // Taken at once, because the look-up of the subject below overwrites TFFoundCellOrZero.
    k = bd.TFFoundCellOrZero;
    log.ScroleLine += " " + keyword;
  }
  std::int32_t start = 0;
  if (!states[1].empty()) {
    LookInTFFor(ai, states[1], "NNEBackward");
    start = bd.TFFoundCellOrZero;
    log.ScroleLine += " " + states[1];
  } else {
    // Without a subject the keyword's cell becomes the start, and k is cleared so it is not
    // matched twice. A subject that is given but not found leaves start at 0, and the keyword does
    // not replace it.
    start = k;
    k = 0;
  }
  log.ScroleLine += ", start number:" + NumText(start);
  if (start != 0) Scrole(ai);
  if (start < 2) {
    log.ScroleLine = "NNEB:       no connections found";
  } else {
    ReadCell(ai, 1);
    const std::int32_t first = bd.NNExpandedFields.Node02ToCell + 1;
    const std::int32_t last = bd.NNExpandedFields.Node01ToCell;
    // The links and words are read straight from the records, without
    // decoding whole cells.
    const CellStore& store = bd.BrainDatabaseFile;
    // The header's last cell is capped at the records really present, so RecordBytes is never
    // asked for one past the end. A store that is closed or fails its size check gives 0, and the
    // loop does not run.
    const std::int32_t count =
        store.IsOpen() && store.SizeHolds() ? std::min(last, store.RecordCount()) : 0;
    for (std::int32_t i = std::max(first, 1); i <= count; ++i) {
      const unsigned char* record = store.RecordBytes(i);
      bool match = false;
      for (int node = 1; node <= 9 && !match; ++node) {
        const std::int32_t link = NodeLinkOf(record, node);
        // The bound of 10 also keeps k = 0, meaning no keyword cell, from matching nodes whose
        // link is 0.
        match = link == start || (k > 10 && link == k);
      }
      if (!match) continue;
      const std::string_view word = CellWordOf(record);
      if (word.empty() || Contains(word, "LM_")) continue;
      // Length is tested before adding, so the last word may carry the reply past the limit.
      // Repeats are found as plain text: after "that", the word "at" is not added.
      if (reply.size() < kBackwardMax && !Contains(reply, word)) reply += " " + std::string(word);
    }
    // The record buffer ends as a scan that reads every cell leaves it.
    if (count >= first) ReadCell(ai, count);
    if (!common::Trim(reply).empty()) {
      const std::string text = common::TrimLeft(reply);
      en.OutPutFiltre[kBackwardSlot] = text;
      en.OutPutRQ[kBackwardSlot] = rq;
      log.ScroleLine = "NNEB:RQ:" + NumText(rq) + "  " + text;
    } else {
      log.ScroleLine = "NNEB:       no output";
    }
  }
  // The log line doubles as the outcome, so these two texts must stay identical to the ones
  // assigned above.
  if (log.ScroleLine == "NNEB:       no output" || log.ScroleLine == "NNEB:       no connections found") {
    en.NoOutputList += "NNEB ";
  } else {
    Scrole(ai);
  }
}

// Leaves the chosen word in MiscVar, or empty. The order of kWordFindOrder decides, not the order
// of the words: with "runs" coded ' and "dog" coded %, the % comes first in the list and "dog" is
// taken.
void WordFind(Mind& ai) {
  Engine& en = ai.engine;
  en.MiscVar.clear();
  bool listed = false;
  for (const char code : kWordFindOrder) {
    const size_t at = en.SentenceCode.find(code);
    // Code position at belongs to word at + 1, as words count from 1; the bound keeps that index
    // at 49 or below.
    if (at == std::string::npos || at >= 49) continue;
    listed = true;
    en.MiscVar = common::TrimRight(en.InputWords[at + 1]);
    if (!en.MiscVar.empty()) return;
  }
  // The first word is the fallback only when no listed character occurred. If one did but its word
  // was blank, the result stays empty.
  if (!listed) en.MiscVar = en.InputWords[1];
  if (en.MiscVar.empty()) Scrole(ai, "WF:         No word could be found");
}

void NNECellNumbersAt1(Mind& ai) {
  Engine& en = ai.engine;
  Cells& c = ai.cells;
  const std::int32_t rq = ai.shell.RQSlider[35];
  if (rq == 0) return;
  Trace(ai, "NNECellNumbersAt1...");
  std::string word;
  // Cleared first, since the test for 0 below is what tells that no cell was found.
  c.ProcessCellNumber = 0;
  WordFind(ai);
  if (!en.MiscVar.empty()) {
    word = en.MiscVar;
    LookInTFFor(ai, word, "NNECellNumbersAt1");
    if (ai.bd.TFFoundCellOrZero > 0) c.ProcessCellNumber = ai.bd.TFFoundCellOrZero;
  }
  if (c.ProcessCellNumber == 0) {
    en.NoOutputList += "NNEC ";
    return;
  }
  NNUseAiInput(ai);
  NNCodes(ai);
  // An all-zero code is replaced by one with position 8 set, so a cell that copies its input still
  // selects its node 8.
  c.NNUseThisCode = c.NNIn == "000000000" ? "000000010" : c.NNIn;
  NNActivateCell(ai, c.ProcessCellNumber, "NNECellNumbersAt1");
  const auto selected = c.CellNumbersAt1;
  std::string reply;
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t cell = selected[k];
    // A selected node without a link holds 0 and adds no word.
    if (cell == 0) continue;
    std::string w;
    {
      plat::Hold hold(ai.BDHold);
      ReadCell(ai, cell);
      w = ai.bd.NNExpandedFields.Translation6.Str();
    }
    // The blank after w makes this match whole endings: "at " is found in "that ", so "at" counts
    // as a double word.
    if (Contains(reply, w + " ")) {
      Scrole(ai, "NNEC:       double word found, activating cell:" + NumText(cell));
      c.ProcessCellNumber = cell;
      NNActivateCell(ai, cell, "NNECellNumbersAt1...DoubleWord");
      // The output of the activated cell replaces the words gathered so far, and the remaining
      // nodes are not visited.
      reply = en.ToPrint;
      break;
    }
    reply += w + " ";
  }
  // An activation may have set its own quality, so it is reset and the slider's value is used only
  // for a reply that is not blank.
  en.ReplyQuality = 0;
  if (!common::Trim(reply).empty()) {
    en.ReplyQuality = rq;
    en.OutPutFiltre[kCellNumbersSlot] = reply;
    en.OutPutRQ[kCellNumbersSlot] = rq;
  }
  Scrole(ai, "NNEC:RQ:" + NumText(en.ReplyQuality) + "  input word: " + word +
                 (reply.empty() ? ", NNE output: NOTHING" : ", NNE output: " + reply));
}
