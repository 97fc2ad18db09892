// Helpers shared by the routines of the Brain Database.
#include "braindb/internal.h"

#include <limits>

#include "common/common.h"

namespace braindb {

void TraceAlways(Mind& ai, const std::string& text) {
  ai.os.debug.Write("[Ai " + ai.shell.AiName + "] " + text);
}

std::string StartFile(const Mind& ai, const std::string& name) {
  return common::StartPath(ai.StartFolder, name);
}

std::string DateText(Mind& ai) {
  const plat::DateTime now = ai.os.clock.Now();
  auto two = [](int v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); };
  return two(now.day) + "-" + two(now.month) + "-" + common::BareNum(now.year);
}

void ReadCellOrEmpty(Mind& ai, std::int32_t n) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  if (file.IsOpen() && n > file.RecordCount()) {
    ai.bd.NNExpandedFields = CellRecord{};
    return;
  }
  ReadCell(ai, n);
}

std::string EditorBox(Mind& ai, int id) { return ai.os.ui.Text(ai.bd.NNEDialog, id); }

void SetEditorBox(Mind& ai, int id, const std::string& text) { ai.os.ui.SetText(ai.bd.NNEDialog, id, text); }

std::int32_t EditorNumber(Mind& ai, int id) {
  const long long v = common::TextToInt(EditorBox(ai, id));
  constexpr long long lo = std::numeric_limits<std::int32_t>::min();
  constexpr long long hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

void StoreShownCell(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (bd.ShownCell < 1) return;
  bd.BrainEditorCell = bd.ShownCell;
  StoreCell(ai);
}

}  // namespace braindb
