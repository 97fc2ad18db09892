// Helpers shared by the routines of cell activation and the neural engine.
#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>


namespace cells {

// This is a reference to shared state, not a copy: the next cell read replaces what it shows, so
// take out values needed beyond that read.
CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

bool Tracing(const Mind& ai) { return ai.log.DebugMode == 1; }

// A non-zero id alone is not enough, so the toolkit is asked whether that window still exists.
bool EditorUp(Mind& ai) { return ai.editor.NNEDialog != 0 && ai.os.ui.WindowExists(ai.editor.NNEDialog); }

void EditorText(Mind& ai, int id, const std::string& text) {
  if (ControlReady(ai, ai.editor.NNEDialog, id)) ai.os.ui.SetText(ai.editor.NNEDialog, id, text);
}

std::string EditorTextOf(Mind& ai, int id) {
  if (!ControlReady(ai, ai.editor.NNEDialog, id)) return "";
  return ai.os.ui.Text(ai.editor.NNEDialog, id);
}

void LetMessagesRun(Mind& ai) {
  if (std::this_thread::get_id() == ai.cells.MainThread) ai.os.ui.PumpMessages();
}

std::string WeightsPath(const Mind& ai, const std::string& name) {
  return common::StartPath(ai.StartFolder, "weights\\" + name);
}

std::string TrainingFilePath(const Mind& ai, const std::string& name) {
  // A leading backslash counts as a full path too. The empty test must come before name[0] is
  // looked at.
  const bool full = name.find(':') != std::string::npos || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
  return full ? common::StartPath(ai.StartFolder, name) : WeightsPath(ai, name);
}

bool CanReadFile(const std::string& path) { return common::FileExists(path); }

bool CanReadTrainingFile(const Mind& ai, const std::string& path) {
  return TrainingFilesReadable(ai) && CanReadFile(path);
}

bool ReadCellOrBlank(Mind& ai, std::int32_t n) {
  if (ReadCell(ai, n)) return true;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  // Only a cell past the file's end but within the header's count turns blank. With 2000 records
  // and a last entry of 2005, cell 2003 is blank and 2006 fails. A failed read of cell 1500 fails
  // too, so a stored cell is not taken for an empty one.
  if (!file.IsOpen() || n < 1 || n <= file.RecordCount() || n > ai.bd.BDLastEntry) return false;
  ai.bd.NNExpandedFields = CellRecord{};
  return true;
}

std::int32_t WholeNumber(std::string_view text) {
  return TextToInt32(text);
}

std::int32_t GroupNumber(std::string_view group, size_t from) {
  // Also keeps the unsigned subtraction below from wrapping. "<i=cell:1619>" has 13 characters, so
  // from 9 takes 13 - 9 = 4 of them: "1619".
  if (from < 1 || group.size() <= from) return 0;
  return WholeNumber(common::Mid(group, from, group.size() - from));
}

void AppendToPrint(Mind& ai, std::string_view text) {
  std::string& out = ai.engine.ToPrint;
  out = common::Cut(out + std::string(text), common::kTextMax);
}

std::string Num(std::int64_t n) { return common::NumText(static_cast<long long>(n)); }

bool StoreCell(Mind& ai, std::int32_t n) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  // RecordBytes is asked only for a record the file holds; any other number goes straight to
  // WriteCell.
  if (file.IsOpen() && n >= 1 && n <= file.RecordCount()) {
    unsigned char bytes[cellfmt::kRecordSize];
    // The comparison is made on the encoded form, the same bytes the file keeps, and an equal
    // record counts as stored.
    EncodeCell(ai.bd.NNExpandedFields, bytes);
    if (std::memcmp(bytes, file.RecordBytes(n), cellfmt::kRecordSize) == 0) return true;
  }
  return WriteCell(ai, n);
}

}  // namespace cells
