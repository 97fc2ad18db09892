// Tagged text: a cell as a block of 19 "tag:value" lines, written by
// NewTFToText and read back by TBD.
//
//   entry: 2045      the cell number
//   f1: 0 .. f4: 40  fields 1 to 4, numbers with their leading blank
//   f5: .. f12:      fields 5 to 12, the text right after the tag
//   ic:              the input code
//   wf:              the training file
//   wmv01: .. wmv04: the four spare texts; "wmv04:" ends the block
//
// Links, the old cell number, the other codes and the weights are not part of
// a block: reading one back leaves them as the cell has them.
#include <array>
#include <string_view>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braindb/tagged_text.h"
#include "braindb/settings_file.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

// The text lines of a block after the four numbers of fields 1 to 4, in order.
struct TextTag {
  std::string_view tag;
  CellText CellRecord::*field;
};
constexpr std::array<TextTag, 14> kTextTags = {{{"f5:", &CellRecord::Translation5},
                                                {"f6:", &CellRecord::Translation6},
                                                {"f7:", &CellRecord::Translation7},
                                                {"f8:", &CellRecord::Translation8},
                                                {"f9:", &CellRecord::Translation9},
                                                {"f10:", &CellRecord::Translation10},
                                                {"f11:", &CellRecord::Translation11},
                                                {"f12:", &CellRecord::Translation12},
                                                {"ic:", &CellRecord::InputCode},
                                                {"wf:", &CellRecord::WeightsFile},
                                                {"wmv01:", &CellRecord::WeightsMiscVar01},
                                                {"wmv02:", &CellRecord::WeightsMiscVar02},
                                                {"wmv03:", &CellRecord::WeightsMiscVar03},
                                                {"wmv04:", &CellRecord::WeightsMiscVar04}}};
constexpr std::array<std::string_view, 4> kNumberTags = {"f1:", "f2:", "f3:", "f4:"};

bool StartsWith(std::string_view line, std::string_view tag) { return line.substr(0, tag.size()) == tag; }

// A cell written past the last cell becomes part of the database: record 1
// and BDLastEntry are raised to it, so that no new cell is later put over it.
bool RaiseLastCell(Mind& ai, std::int32_t n) {
  const CellRecord written = ai.bd.NNExpandedFields;
  bool ok = true;
  if (ReadCell(ai, 1) && ai.bd.NNExpandedFields.Node01ToCell < n) {
    ai.bd.NNExpandedFields.Node01ToCell = n;
    ok = WriteCell(ai, 1);
    if (ok) ai.bd.BDLastEntry = n;
  }
  ai.bd.NNExpandedFields = written;
  return ok;
}

// One line of a tagged-text file; `current` is the cell of the block. False
// when the block's cell could not be written.
bool ReadTaggedLine(Mind& ai, std::string_view line, std::int32_t& current) {
  CellRecord& cell = ai.bd.NNExpandedFields;
  if (StartsWith(line, "entry:")) {
    current = TextToInt32(line.substr(6));
    if (current > 1) ReadCellOrEmpty(ai, current);
    return true;
  }
  for (size_t k = 0; k < kNumberTags.size(); ++k) {
    if (!StartsWith(line, kNumberTags[k])) continue;
    cell.NumberField(static_cast<int>(k) + 1) = TextToInt32(line.substr(kNumberTags[k].size()));
    return true;
  }
  for (const TextTag& t : kTextTags) {
    if (!StartsWith(line, t.tag)) continue;
    cell.*t.field = line.substr(t.tag.size());
    if (t.tag == "wmv04:" && current > 1) return WriteCell(ai, current) && RaiseLastCell(ai, current);
    return true;
  }
  return true;
}

}  // namespace

std::string TaggedTextBlock(std::int32_t number, const CellRecord& cell) {
  std::string block = "entry:" + common::NumText(number) + "\r\n";
  for (size_t k = 0; k < kNumberTags.size(); ++k)
    block += std::string(kNumberTags[k]) + common::NumText(cell.NumberField(static_cast<int>(k) + 1)) + "\r\n";
  for (const TextTag& t : kTextTags) block += std::string(t.tag) + (cell.*t.field).Str() + "\r\n";
  return block;
}

void NewTFToText(Mind& ai, const std::string& file, const std::string& mode) {
  Trace(ai, "NewTFToText");
  const std::string path = file.empty() ? StartFile(ai, "data\\NewBrainData.txt") : StartFile(ai, file);
  common::TextFile out(path, mode.empty() ? "a" : mode);
  if (!out.IsOpen()) {
    Scrole(ai, "OUT:        problem writing file: " + path);
    return;
  }
  Hold hold(ai);
  out.Write(TaggedTextBlock(ai.bd.BrainEditorCell, ai.bd.NNExpandedFields));
  Scrole(ai, "OUT:        writing cell data to file: " + path);
  if (!out.Close()) Scrole(ai, "OUT:        problem writing file: " + path);
}

void TBD(Mind& ai, const std::string& file) {
  common::ReadBudget unbounded;
  TBDWithin(ai, file, unbounded);
}

bool TBDWithin(Mind& ai, const std::string& file, common::ReadBudget& budget) {
  const std::string path = StartFile(ai, file.empty() ? "data\\NewBrainData.txt" : file);
  if (!ImportFits(path, budget)) return false;
  common::TextFile in(path, "r");
  if (!in.IsOpen()) {
    Scrole(ai, "TBD:        problem reading file: " + path);
    return true;
  }
  // A file without a block changes no cell: the database is left alone.
  bool blocks = false;
  std::string line;
  while (!blocks && budget.Check() && in.ReadLine(line)) blocks = StartsWith(line, "entry:");
  in.Close();
  if (budget.Spent()) return false;
  if (!blocks) {
    Scrole(ai, "TBD:        writing to Brain data from: " + path);
    return true;
  }
  if (!BackUpBeforeImport(ai)) return true;
  Hold hold(ai);
  const bool whole = ChangeDatabaseWhole(ai, [&] {
    common::TextFile blocks(path, "r");
    std::int32_t current = 0;
    std::string line;
    while (blocks.ReadLine(line)) {
      if (!budget.Check() || !ReadTaggedLine(ai, line, current)) return false;
    }
    return true;
  });
  if (budget.Spent()) return false;
  if (!whole) {
    ShowMessage(ai, "Can't write the cells of " + path + ", nothing was imported", "Stop");
    return true;
  }
  Scrole(ai, "TBD:        writing to Brain data from: " + path);
  return true;
}
