// Events of cells whose codes changed. Once per input every cell whose input
// or output code differs from its previous one is listed and brought up to
// date; on the housekeeping passes the counter cells 1001 to 2000 keep a
// history of five passes, and every fifth pass the cells whose state varied
// are listed, counted into cell 1601 and the registered cells act.
//
// The cell store keeps the list of the cells whose codes changed: only those
// are decoded and written.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "toolbelt/toolbelt.h"

using namespace cells;

namespace {

constexpr std::int32_t kFirstCounterCell = 1000;
constexpr int kCounterCells = 1000;
constexpr int kSlots = 5;
constexpr std::int32_t kCountCell = 1601;

std::string StartFile(const Mind& ai, std::string_view name) { return common::StartPath(ai.StartFolder, name); }

std::string_view Code(const unsigned char* record, int offset) { return CellTextOf(record, offset); }

bool InputChanged(const unsigned char* r) {
  return Code(r, cellfmt::kInputCodeOffset) != Code(r, cellfmt::kPreviousInputCodeOffset);
}
bool OutputChanged(const unsigned char* r) {
  return Code(r, cellfmt::kOutputCodeOffset) != Code(r, cellfmt::kPreviousOutputCodeOffset);
}
bool TagsHold(const unsigned char* r, std::string_view word) {
  return common::Contains(Code(r, cellfmt::kWeightsMiscVar01Offset + 3 * cellfmt::kTextSize), word);
}

// The records of the open file that cells first..last name (none when the file
// was cut short from outside).
std::int32_t LastRecord(const CellStore& file, std::int32_t last) {
  if (!file.IsOpen() || !file.SizeHolds()) return 0;
  return std::min(last, file.RecordCount());
}


// One changed cell: its previous code takes the current one, the line goes
// into the change file.
void TakeChange(Mind& ai, common::TextFile& out, std::int32_t n, bool input, bool output, int& inputs,
                int& outputs) {
  Engine& en = ai.engine;
  if (!ReadCell(ai, n)) return;
  CellRecord& r = Buffer(ai);
  if (input) {
    ++inputs;
    r.PreviousInputCode = r.InputCode.View();
    en.MiscVar = "changed input:" + common::NumText(static_cast<long long>(n)) + " " + r.Translation6.Str();
    en.MiscInt = n;
    if (common::Contains(r.WeightsMiscVar04.View(), "atmfiic")) AtmfiicAppend(ai);
    out.WriteLine(en.MiscVar);
  }
  if (output) {
    ++outputs;
    r.PreviousOutputCode = r.OutputCode.View();
    en.MiscVar = "changed output:" + common::NumText(static_cast<long long>(n)) + " " + r.Translation6.Str();
    out.WriteLine(en.MiscVar);
  }
  WriteCell(ai, n);
}

// Counter cell 1000 + n did not stand the same on all five passes.
bool Marked(const Cells& c, int n) {
  const auto entry = [&c, n](int m) { return c.ChangeHistory[static_cast<size_t>(m)][static_cast<size_t>(n)]; };
  for (int m = 1; m < kSlots; ++m)
    if (entry(0) != entry(m)) return true;
  return false;
}

// Steps 3.3 to 3.5 of a fifth pass: the change file and the count code.
void WriteChanges(Mind& ai, int count) {
  Cells& c = ai.cells;
  const std::string path = StartFile(ai, "NNECCNewFile.txt");
  if (count == 0) {
    if (c.EmptyChangeFileWritten == 1) return;
    if (plat::ReplaceFile(path, "")) {
      c.EmptyChangeFileWritten = 1;
    } else {
      ShowMessage(ai, "Can't create file: NNECCNewFile.txt", "NNECCNew...file write error...");
    }
    return;
  }
  std::string lines;
  for (int n = 1; n <= kCounterCells; ++n)
    if (Marked(c, n)) lines += common::BareNum(kFirstCounterCell + n) + "\r\n";
  if (plat::ReplaceFile(path, lines)) {
    c.EmptyChangeFileWritten = 0;
    if (c.BeepAudioOn == 1) BeepCCNewFile(ai);
  } else {
    ShowMessage(ai, "Can't create file: NNECCNewFile.txt", "NNECCNew...file write error...");
  }
  c.EventCount = count;
  const std::string code = ConvertToBinary09(count);
  Trace(ai, "Neural network event count:" + common::NumText(static_cast<long long>(count)) + " binary: " + code);
  c.NNUseThisCode = code;
  NNActivateCell(ai, kCountCell, "NNECCNew");
}

// The cells of "NNEEventActivateMatrix.txt" that are registered for events
// act. A missing file is an empty list.
void ActivateRegistered(Mind& ai) {
  std::vector<std::string> lines;
  const std::string path = StartFile(ai, "NNEEventActivateMatrix.txt");
  if (!CanReadFile(path) || !common::ReadLines(path, lines)) return;
  for (const std::string& line : lines) {
    const std::int32_t cell = WholeNumber(line);
    if (cell == 0 || !ReadCell(ai, cell)) continue;
    if (!common::Contains(Buffer(ai).WeightsMiscVar04.View(), "eventactivate")) continue;
    ai.cells.ProcessCellNumber = cell;
    NNActivateCell(ai, cell, "NNECCNew...eventactivate");
  }
}

}  // namespace

void NNECheckChange(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  std::error_code ec;
  const std::string path = StartFile(ai, "NNECCFile.txt");
  std::filesystem::remove(StartFile(ai, "weights\\atmfiic.txt"), ec);
  int inputs = 0, outputs = 0;
  common::TextFile out;
  // Written over in place, which ends as deleting it and writing it anew
  // would, without a wait on the disk at each input.
  if (!out.Open(path, "rewrite")) std::filesystem::remove(path, ec);
  if (out.IsOpen()) {
    ReadCell(ai, 1);
    const std::int32_t last = Buffer(ai).Node01ToCell;
    const CellStore& file = ai.bd.BrainDatabaseFile;
    // The store lists the cells whose codes changed; taking a change takes
    // the cell off the list.
    const std::int32_t end = LastRecord(file, last);
    for (std::int32_t n = 1; (n = file.NextWithNewCode(n, end)) != 0;) {
      const unsigned char* r = file.RecordBytes(n);
      TakeChange(ai, out, n, InputChanged(r), OutputChanged(r), inputs, outputs);
    }
    if (!out.Close()) Trace(ai, "NNECheckChange...can't write: " + path);
  }
  ai.shell.ProcessCounters[169] = inputs;
  ai.shell.ProcessCounters[170] = outputs;
  Scrole(ai, "NNE: CFC:   changed inputs:" + common::NumText(static_cast<long long>(inputs)) +
                 ", changed outputs:" + common::NumText(static_cast<long long>(outputs)) +
                 ", events:" + common::NumText(static_cast<long long>(ai.cells.EventCount)));
}

void AtmfiicAppend(Mind& ai) {
  common::WriteLines(StartFile(ai, "weights\\atmfiic.txt"), {common::BareNum(ai.engine.MiscInt)}, "a");
}

void NNEEventActivate(Mind& ai) {
  Cells& c = ai.cells;
  if (c.NNEEventsOn != 1) return;
  plat::Hold hold(ai.BDHold);
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t last = LastRecord(file, kFirstCounterCell + kCounterCells);
  auto& slot = c.ChangeHistory[static_cast<size_t>(c.ChangeSlot)];
  for (int n = 1; n <= kCounterCells; ++n) {
    const std::int32_t cell = kFirstCounterCell + n;
    std::int32_t entry = 0;
    if (cell <= last) {
      const unsigned char* r = file.RecordBytes(cell);
      if (!TagsHold(r, "eventno") && (InputChanged(r) || OutputChanged(r))) entry = n;
    }
    slot[static_cast<size_t>(n)] = entry;
  }
  if (++c.ChangeSlot < kSlots) return;
  c.ChangeSlot = 0;

  int count = 0;
  for (int m = 0; m < kSlots; ++m)
    for (int n = 1; n <= kCounterCells; ++n)
      for (int other = 1; other < kSlots; ++other)
        if (c.ChangeHistory[static_cast<size_t>(m)][static_cast<size_t>(n)] !=
            c.ChangeHistory[static_cast<size_t>(other)][static_cast<size_t>(n)])
          ++count;
  Trace(ai, "Neural network event NNECCNewint03:" + common::NumText(static_cast<long long>(count)));
  WriteChanges(ai, count);
  ActivateRegistered(ai);
}
