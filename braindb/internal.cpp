// Helpers shared by the routines of the Brain Database.
#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "mind/mind.h"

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

}  // namespace braindb
