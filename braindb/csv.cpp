// The word cells as comma-separated lines in "TFToCSV.csv", one line per
// cell from cell 2000 on, 40 columns, no quoting and no header:
//
//   1-4    fields 1 to 4 (mode, operation, order, type), numbers
//   5-12   fields 5 to 12, texts
//   13-30  the link cell and node number of nodes 1 to 9, numbers
//   31     the old cell number
//   32-35  the input, previous input, output and previous output codes
//   36     the training file
//   37-40  the four spare texts
//
// Numbers are written with their leading blank. The file has no quoting, so
// the exported line carries the text fields with their commas turned into
// blanks; the database itself keeps them.
#include <array>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "braindb/settings_file.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

using namespace braindb;

namespace {

constexpr const char* kCsvName = "TFToCSV.csv";
constexpr std::int32_t kFirstCsvCell = 2000;
constexpr size_t kColumns = 40;

// Columns 5 to 12 and 32 to 40 hold texts; the codes (32 to 35) are written
// as stored, the others lose their commas.
constexpr std::array<CellText CellRecord::*, 8> kFieldTexts = {
    &CellRecord::Translation5, &CellRecord::Translation6,  &CellRecord::Translation7,  &CellRecord::Translation8,
    &CellRecord::Translation9, &CellRecord::Translation10, &CellRecord::Translation11, &CellRecord::Translation12};
constexpr std::array<CellText CellRecord::*, 4> kCodeTexts = {&CellRecord::InputCode, &CellRecord::PreviousInputCode,
                                                              &CellRecord::OutputCode,
                                                              &CellRecord::PreviousOutputCode};
constexpr std::array<CellText CellRecord::*, 5> kTrainingTexts = {
    &CellRecord::WeightsFile, &CellRecord::WeightsMiscVar01, &CellRecord::WeightsMiscVar02,
    &CellRecord::WeightsMiscVar03, &CellRecord::WeightsMiscVar04};

std::string NoCommas(const CellText& text) { return common::ReplaceAll(text.View(), ",", " "); }

std::string CsvLine(const CellRecord& cell) {
  std::vector<std::string> columns;
  columns.reserve(kColumns);
  for (int k = 1; k <= 4; ++k) columns.push_back(common::NumText(cell.NumberField(k)));
  for (auto field : kFieldTexts) columns.push_back(NoCommas(cell.*field));
  for (int k = 1; k <= 9; ++k) {
    columns.push_back(common::NumText(cell.NodeToCell(k)));
    columns.push_back(common::NumText(cell.NodeToNode(k)));
  }
  columns.push_back(common::NumText(cell.OldCellNumber));
  for (auto code : kCodeTexts) columns.push_back((cell.*code).Str());
  for (auto text : kTrainingTexts) columns.push_back(NoCommas(cell.*text));
  std::string line = columns.front();
  for (size_t i = 1; i < columns.size(); ++i) line += "," + columns[i];
  // A line break inside a text would split the cell's line in two.
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// The 40 columns of a line, each cut to a cell text's length.
std::vector<std::string> CsvColumns(const std::string& line) {
  std::vector<std::string> columns = common::Split(line, ',');
  for (std::string& c : columns) c = common::Cut(c, cellfmt::kTextSize - 1);
  return columns;
}

void SetFromColumns(CellRecord& cell, const std::vector<std::string>& c) {
  size_t i = 0;
  for (int k = 1; k <= 4; ++k) cell.NumberField(k) = TextToInt32(c[i++]);
  for (auto field : kFieldTexts) cell.*field = c[i++];
  for (int k = 1; k <= 9; ++k) {
    cell.NodeToCell(k) = TextToInt32(c[i++]);
    cell.NodeToNode(k) = TextToInt32(c[i++]);
  }
  cell.OldCellNumber = TextToInt32(c[i++]);
  for (auto code : kCodeTexts) cell.*code = c[i++];
  for (auto text : kTrainingTexts) cell.*text = c[i++];
}

// The first line of the file that is not a whole cell: its number from 1 and
// its column count; 0 when every line is whole. An empty file counts as one
// empty line.
size_t FirstMalformedLine(common::TextFile& in, size_t& columns, common::ReadBudget& budget) {
  std::string line;
  size_t number = 0;
  while (budget.Check() && in.ReadLine(line)) {
    ++number;
    columns = common::Split(line, ',').size();
    // A line of more columns (a spreadsheet's quoted comma) would shift every
    // later column of its cell.
    if (columns != kColumns) return number;
  }
  columns = 1;
  return number == 0 ? 1 : 0;
}

}  // namespace

void ExportBrainToCSV(Mind& ai) {
  Scrole(ai, "KEY:       " + std::string(" WARNING! any commers in cell fields will be removed"));
  Hold hold(ai);
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  ai.bd.ScanLastCell = last;
  ai.bd.BDLastEntry = last;
  // Imported back, the file becomes the database: a cut-off export would drop
  // cells, so it replaces the old export only when whole.
  plat::FileReplacer out(ai.os.files);
  if (!out.Begin(StartFile(ai, kCsvName), 0600)) {
    ShowMessage(ai, "Can't create CSV file", "Stop");
    return;
  }
  std::string lines;
  bool written = true;
  for (std::int32_t n = kFirstCsvCell; n <= last && written; ++n) {
    ReadCellOrEmpty(ai, n);
    lines += CsvLine(ai.bd.NNExpandedFields) + "\r\n";
    if (lines.size() >= (size_t{1} << 20) || n == last) {
      written = out.Write(lines);
      lines.clear();
    }
  }
  if (!written) {
    ShowMessage(ai, "Can't write CSV file, the old one is kept", "Stop");
    return;
  }
  // The writes reached the work file; only its sync or rename failed.
  if (!out.Commit()) ShowMessage(ai, "Can't create CSV file", "Stop");
}

namespace {

// Writes the lines of the file as cells 2000 on into the database being
// built; the records after the last line's cell no longer count as word
// cells (the taken mark). False when a write failed.
bool WriteCsvCells(Mind& ai, const std::string& path, common::ReadBudget& budget) {
  common::TextFile in(path, "r");
  std::int32_t n = kFirstCsvCell - 1;
  std::string line;
  while (in.ReadLine(line)) {
    if (!budget.Check()) return false;
    ++n;
    const std::vector<std::string> cells = CsvColumns(line);
    ReadCellOrEmpty(ai, n);
    SetFromColumns(ai.bd.NNExpandedFields, cells);
    if (!WriteCell(ai, n)) return false;
  }
  in.Close();
  if (!MarkTakenFrom(ai, n + 1)) return false;
  if (!ReadCell(ai, 1)) return false;
  ai.bd.NNExpandedFields.Node01ToCell = n;
  ai.bd.ScanLastCell = n;
  ai.bd.BDLastEntry = n;
  return WriteCell(ai, 1);
}

}  // namespace

void ImportFromCSV(Mind& ai) {
  common::ReadBudget unbounded;
  ImportFromCSVWithin(ai, unbounded);
}

bool ImportFromCSVWithin(Mind& ai, common::ReadBudget& budget) {
  const std::string path = StartFile(ai, kCsvName);
  // A file past the bound is never imported: no backup is made for it.
  if (!ImportFits(path, budget)) return false;
  if (!BackUpBeforeImport(ai)) return true;
  Hold hold(ai);
  ReadCell(ai, 1);
  ai.bd.ScanLastCell = ai.bd.NNExpandedFields.Node01ToCell;
  size_t columns = 0;
  size_t bad = 0;
  {
    common::TextFile check(path, "r");
    if (!check.IsOpen()) return true;
    bad = FirstMalformedLine(check, columns, budget);
  }
  if (budget.Spent()) return false;
  if (bad != 0) {
    ShowMessage(ai,
                std::string(kCsvName) + " line" + common::NumText(static_cast<long long>(bad)) + " has" +
                    common::NumText(static_cast<long long>(columns)) + " columns, a cell has 40, nothing was imported",
                "Stop");
    return true;
  }
  const bool whole = ChangeDatabaseWhole(ai, [&] { return WriteCsvCells(ai, path, budget); });
  if (budget.Spent()) return false;
  if (!whole) ShowMessage(ai, std::string("Can't write the cells of ") + kCsvName + ", nothing was imported", "Stop");
  return true;
}
