// The TF look-ups: finding a word cell by its field 6, adding a new one.
//
// LookInTFFor behaves exactly like a scan that reads the cells of its range
// one by one into the record buffer and stops at the first whose field 6 is
// the word; the index of field 6 only spares it the reads in between. After
// a call the buffer, TFSearchCell and the results hold what that scan would
// have left: on a hit the hit cell and its number, on a miss the last cell
// read and the number after the range's end.

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

struct Range {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// Z1 the last cell, Z2..Z9 the zone ends, S the last cell at the last sort.
Range FirstPassRange(const CellRecord& header, const std::string& caller, std::uint8_t mode) {
  const std::int32_t z1 = header.Node01ToCell, s = header.Node01ToNode;
  if (caller == "NNEBackward" || caller == "RecvIt_qtf_LM") return {header.Node02ToCell, z1};
  if (caller == "PattenRecognition") return {2000, header.Node08ToCell};
  if (caller == "WSBSub01" || caller == "WSBSub01_2" || caller == "WSBSub01_3")
    return {header.Node05ToCell, header.Node04ToCell};
  if (caller == "RAS" || caller == "RAS_2") return {header.Node06ToCell, header.Node05ToCell};
  const std::int32_t first = mode == 2 ? 800 : mode == 3 ? 2000 : 2;
  return {first, (1 <= s && s < z1) ? s : z1};
}

// The cells added since the last sort, or the last cell alone.
Range SecondPassRange(const CellRecord& header) {
  const std::int32_t z1 = header.Node01ToCell, s = header.Node01ToNode;
  if (1 <= s && s < z1) return {s, z1};
  return {z1, z1};
}

void TakeHit(Mind& ai, std::int32_t cell) {
  BrainDb& bd = ai.bd;
  const CellRecord& found = bd.NNExpandedFields;
  bd.IsItInTF = 1;
  bd.TFSearchCell = cell;
  bd.TFFoundCell = cell;
  bd.TFFoundCellOrZero = cell;
  bd.From4TF = found.Translation4;
  TFFoundFieldsRecord& f = bd.TFFoundFields;
  f.Translation3 = found.Translation3;
  f.Translation5 = found.Translation5;
  f.Translation6 = found.Translation6;
  f.Translation7 = found.Translation7;
  f.Translation8 = found.Translation8;
  f.Translation9 = found.Translation9;
  f.Translation10 = found.Translation10;
  f.Translation11 = found.Translation11;
  f.Translation12 = found.Translation12;
  f.WeightsMiscVar04 = found.WeightsMiscVar04;
}

// One pass over first..last. Reads of cells below 1 or past the end of the
// file leave the buffer as it is, so the scan compares the buffer itself
// there: a match then lies on the first cell of the range.
bool SearchPass(Mind& ai, const std::string& word, Range range) {
  BrainDb& bd = ai.bd;
  if (range.first > range.last) {
    bd.TFSearchCell = range.first;
    return false;
  }
  const CellStore& file = bd.BrainDatabaseFile;
  const std::int32_t count = file.IsOpen() ? file.RecordCount() : 0;
  if ((range.first < 1 || range.first > count) && bd.NNExpandedFields.Translation6 == word) {
    TakeHit(ai, range.first);
    return true;
  }
  const std::int32_t realFirst = std::max(range.first, 1);
  const std::int32_t realLast = std::min(range.last, count);
  if (realFirst <= realLast) {
    if (const std::int32_t hit = file.FindWord(word, realFirst, realLast)) {
      ReadCell(ai, hit);
      TakeHit(ai, hit);
      return true;
    }
    // The last cell the scan read; cells past the end compare it again.
    ReadCell(ai, realLast);
  }
  bd.TFSearchCell = range.last + 1;
  return false;
}

}  // namespace

std::int32_t LookInTFFor(Mind& ai, const std::string& word, const std::string& caller) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  Trace(ai, "LookInTFFor...called from: " + caller + ", looking for: " + word);
  const std::string key = common::Cut(word, cellfmt::kTextSize - 1);
  bd.PutInTFFields.Text[2] = key;
  bd.IsItInTF = 0;
  bd.TFFoundCellOrZero = 0;

  ReadCell(ai, 1);
  bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
  if (!SearchPass(ai, key, FirstPassRange(bd.NNExpandedFields, caller, bd.LookInTFForMode))) {
    ReadCell(ai, 1);
    SearchPass(ai, key, SecondPassRange(bd.NNExpandedFields));
  }
  bd.LookInTFForMode = 0;
  return bd.IsItInTF;
}

std::int32_t PutInTF(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  if (bd.IsItInTF == 10) {
    bd.IsItInTF = 0;
  } else {
    bd.IsItInTF = LookInTFFor(ai, bd.PutInTFFields.Text[2], "PutInTF");
    if (bd.IsItInTF == 1) {
      Trace(ai, "LookInTFFor...IsItInTF = 1...aborting put in...");
      StatusText(ai, "Word already in Brain aborting PutInTF...");
      return 0;
    }
  }
  Trace(ai, "PutInTF");

  // The new number goes into record 1 before the cell is written.
  const std::int32_t n = TakeNewCellNumber(ai);
  if (n == 0) return 0;
  bd.ScanLastCell = n;

  // Everything the staging does not set comes from the template cell 1501.
  ReadCell(ai, 1501);
  CellRecord& cell = bd.NNExpandedFields;
  for (int k = 1; k <= 4; ++k) cell.NumberField(k) = bd.PutInTFFields.Entry[k];
  for (int k = 5; k <= 12; ++k) cell.TextField(k) = bd.PutInTFFields.Text[k - 4];
  if (!bd.PutInTFFields.Text[9].empty()) cell.WeightsMiscVar04 = bd.PutInTFFields.Text[9];
  cell.WeightsMiscVar02 = "<f:1>";

  const std::string name = common::BareNum(n) + ".nnt";
  const std::string trainFile = StartFile(ai, "weights\\" + name);
  ai.cells.NNTrainFile = name;
  // The copy is whole or not there; a failure is told once per outage (the
  // message keeps the new cell in the buffer).
  WriteOutcome(ai, WriteKind::TrainingFile, CopyTrainingFile(ai, StartFile(ai, "weights\\defalt.nnt"), trainFile),
               "Problem copying default training file" + trainFile, "PutInTF");
  bd.NNExpandedFields.WeightsFile = name;

  if (!WriteNewCell(ai, n)) return 0;
  bd.BrainEditorCell = n;
  bd.BDLastEntry = n;
  NewTFToText(ai, "", "");
  PassCount(ai);
  return 0;
}
