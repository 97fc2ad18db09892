// Checks of the database for damaged cells, and bulk repairs of links,
// word types and modes.
#include <cstring>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

// Fields of the cell that are out of bounds, each counting once.
int BadFields(const CellRecord& c, std::int32_t n, std::int32_t last) {
  int bad = 0;
  const CellText* texts[] = {&c.InputCode,        &c.PreviousInputCode, &c.OutputCode,
                             &c.PreviousOutputCode, &c.WeightsFile,     &c.WeightsMiscVar01,
                             &c.WeightsMiscVar02, &c.WeightsMiscVar03,  &c.WeightsMiscVar04};
  for (const CellText* text : texts) bad += text->Length() > kLongestCellText;
  for (int k = 5; k <= 12; ++k) bad += c.TextField(k).Length() > kLongestCellText;
  for (int k = 1; k <= 9; ++k) {
    bad += c.NodeToCell(k) > last;
    // Record 1's node 1 number is the last cell at the last sort.
    if (k > 1 || n != 1) bad += c.NodeToNode(k) > 9;
  }
  bad += c.OldCellNumber < 0;
  for (int k = 1; k <= 4; ++k) bad += c.NumberField(k) < 0;
  return bad;
}

// The node links of record n above the last cell: its facts hold its
// largest link, so the record is read only when one is.
int LinksPastLast(const CellStore& file, std::int32_t n, std::int32_t last) {
  if (file.Facts(n).largestLink <= last) return 0;
  const unsigned char* record = file.RecordBytes(n);
  int bad = 0;
  for (int k = 1; k <= 9; ++k) bad += CellLinkOf(record, k) > last;
  return bad;
}

std::int32_t SelfLinks(Mind& ai, std::int32_t cell, std::int32_t count) {
  if (count > 0) Trace(ai, "CBFActionTwo...cell number in Node to Cell:" + common::NumText(cell));
  return count;
}

// The mend of "checkbrainfields" run from a cell whose field 1 is 1: links
// of node 5 to cell 803 and of node 6 to cell 1 are removed.
std::int32_t MendLinks(Mind& ai, std::int32_t last) {
  CellRecord& c = ai.bd.NNExpandedFields;
  std::int32_t mended = 1;
  for (std::int32_t n = 2; n <= last; ++n) {
    ReadCell(ai, n);
    if (c.Node05ToCell != 803 && c.Node06ToCell != 1) continue;
    if (c.Node05ToCell == 803) c.Node05ToCell = 0;
    if (c.Node06ToCell == 1) c.Node06ToCell = 0;
    WriteCell(ai, n);
    ++mended;
  }
  return mended;
}

bool Confirmed(Mind& ai, const std::string& question) {
  return AskUser(ai, question, "SetNodeToCells", plat::Buttons::YesNo) == plat::Answer::Yes;
}

std::int32_t LastCell(Mind& ai) {
  ReadCell(ai, 1);
  return ai.bd.NNExpandedFields.Node01ToCell;
}

}  // namespace

void CheckBrainFields(Mind& ai, const std::string& mode) {
  Hold hold(ai);
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Translation1;
  ai.bd.BDLastEntry = last;

  // Whole records of the file are checked from the facts the store keeps of
  // them; the record buffer is filled where the check needs it (record 1,
  // which reads with its links held to the file, and cells past the file,
  // which leave it as it was) and at the end, with the last cell checked, as
  // reading each cell leaves it.
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const bool sized = file.SizeHolds();
  std::int32_t errors = 0, selfLinks = 0, unread = 0;
  for (std::int32_t n = 1; n <= last; ++n) {
    const std::int32_t before = errors;
    if (n != 1 && n <= file.RecordCount() && sized) {
      const CellStore::RecordFacts& facts = file.Facts(n);
      errors += facts.badFields + LinksPastLast(file, n, last);
      selfLinks += SelfLinks(ai, n, facts.selfLinks);
      unread = n;
    } else {
      if (unread != 0) ReadCell(ai, unread);
      unread = 0;
      ReadCell(ai, n);
      errors += BadFields(ai.bd.NNExpandedFields, n, last);
      selfLinks += CBFActionTwo(ai, n);
    }
    if (errors == before) continue;
    Trace(ai, "CheckBrainFields...CBFInt02...error cell:" + common::NumText(n));
    if (errors > 10) break;
  }
  if (unread != 0) ReadCell(ai, unread);

  if (mode == "keywords") {
    ReadCell(ai, ai.cells.ProcessCellNumber);
    const std::int32_t mended = ai.bd.NNExpandedFields.Translation1 == 1 ? MendLinks(ai, last) : 0;
    ShowMessage(ai, "Count:" + common::NumText(mended), "Stop");
  }
  TraceAlways(ai, "CheckBrainFields...CBFInt02...error count:" + common::NumText(errors));
  TraceAlways(ai, "CheckBrainFields...CBFInt04...count:" + common::NumText(selfLinks));
}

std::int32_t CBFActionTwo(Mind& ai, std::int32_t cell) {
  std::int32_t count = 0;
  for (int k = 1; k <= 9; ++k) count += ai.bd.NNExpandedFields.NodeToCell(k) == cell;
  return SelfLinks(ai, cell, count);
}

void BrainCellErrors(Mind& ai) {
  Hold hold(ai);
  CellRecord& c = ai.bd.NNExpandedFields;
  const std::int32_t last = LastCell(ai);
  ReadCell(ai, 1179);
  c.Node02ToCell = c.Node01ToCell;
  WriteCell(ai, 1179);

  std::int32_t count = 0;
  std::int32_t kept[10] = {};
  for (std::int32_t n = 2000; n <= last; ++n) {
    ReadCell(ai, n);
    if (!c.Translation6.Empty()) continue;
    ++count;
    if (count <= 9) kept[count] = n;
  }

  ReadCell(ai, 1179);
  c.Node01ToCell = count;
  for (int k = 3; k <= 9; ++k) c.NodeToCell(k) = kept[k - 2];
  WriteCell(ai, 1179);
  if (count == c.Node02ToCell) return;
  NNActivateCell(ai, 1179, "BrainCellErrors");
  StatusText(ai, "BrainCellErrors...COUNT MISMATCH...activating cell: 1179");
}

void SetNodeToCells(Mind& ai, std::int32_t cell, std::int32_t node, std::int32_t first, std::int32_t last) {
  const std::string question =
      cell == -1 ? "Are you sure you want to reset\r\nin cell field node:" + common::NumText(node) + ", to zero?"
                 : "Are you sure you want to remove all refrances\r\nto cell:" + common::NumText(cell) +
                       ", in Cell field:" + common::NumText(node);
  if (!Confirmed(ai, question)) return;
  Hold hold(ai);
  CellRecord& c = ai.bd.NNExpandedFields;
  const bool validNode = node >= 1 && node <= 9;
  for (std::int32_t n = first; n <= last; ++n) {
    ReadCell(ai, n);
    if (validNode && (cell == -1 || c.NodeToCell(node) == cell)) c.NodeToCell(node) = 0;
    WriteCell(ai, n);
  }
}

void SixPClean(Mind& ai) {
  Hold hold(ai);
  const std::int32_t last = LastCell(ai);
  if (!Confirmed(ai, "Are you sure you want to reset nodes 5 and 6 of all cells from 2000 upward?")) return;
  CellRecord& c = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2000; n <= last; ++n) {
    ReadCell(ai, n);
    c.Node05ToCell = 0;
    c.Node06ToCell = 0;
    WriteCell(ai, n);
  }
}

void CleanType(Mind& ai) {
  std::int32_t reset = 0;
  if (Confirmed(ai, "Are you sure you want to reset Type numbers?")) {
    ai.os.ui.SetText(ai.shell.AiWin, 2, "");
    StatusText(ai, "Resetting Types at -1 to zero");
    Hold hold(ai);
    CellRecord& c = ai.bd.NNExpandedFields;
    const std::int32_t last = LastCell(ai);
    for (std::int32_t n = 2000; n <= last; ++n) {
      ReadCell(ai, n);
      if (c.Translation4 != -1) continue;
      c.Translation4 = 0;
      WriteCell(ai, n);
      ++reset;
    }
  }
  StatusText(ai, "Number of Types reset:" + common::NumText(reset));
}

void CleanNode(Mind& ai) {
  if (!Confirmed(ai,
                 "Are you sure you want to reset a node number?\r\nIf yes enter the number into the input box "
                 "then click YES"))
    return;
  const std::string text = ai.os.ui.Text(ai.shell.AiWin, 2);
  ai.os.ui.SetText(ai.shell.AiWin, 2, "");
  const double value = common::TextToNumber(text);
  if (value <= 0 || value >= 10) {
    StatusText(ai, "Out of range aborting process");
    return;
  }
  StatusText(ai, "Resetting node " + text + " to zero");
  // Only a text that is exactly one digit names a node.
  const int node = text.size() == 1 && text[0] >= '1' && text[0] <= '9' ? text[0] - '0' : 0;
  Hold hold(ai);
  CellRecord& c = ai.bd.NNExpandedFields;
  const std::int32_t last = LastCell(ai);
  for (std::int32_t n = 2000; n <= last; ++n) {
    ReadCell(ai, n);
    if (node != 0) c.NodeToCell(node) = 0;
    WriteCell(ai, n);
  }
}

void ModeClean(Mind& ai) {
  Hold hold(ai);
  CellRecord& c = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2000; n <= ai.bd.BDLastEntry; ++n) {
    ReadCell(ai, n);
    if (c.Translation1 <= 2000) continue;
    c.Translation1 = 0;
    WriteCell(ai, n);
  }
}
