// Helpers shared by the routines of the Brain Database.
#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

namespace braindb {

void TraceAlways(Mind& ai, const std::string& text) {
  ai.os.debug.Write(Shown(ai, "[Ai " + ai.shell.AiName + "] " + text));
}

std::string StartFile(const Mind& ai, const std::string& name) {
  return common::StartPath(ai.StartFolder, name);
}

}  // namespace braindb

void ReadCellOrEmpty(const CellStore& store, std::int32_t n, CellRecord& cell) {
  // A failed read on an open store gives an empty record, so nothing of an earlier cell stays in
  // `cell`. With the store closed this line does not clear it.
  if (!store.Read(n, cell) && store.IsOpen()) cell = CellRecord{};
}

CellPass::CellPass(Mind& ai) : ai_(ai) { ai_.bd.BrainDatabaseFile.BeginPass(); }

CellPass::~CellPass() { ai_.bd.BrainDatabaseFile.EndPass(); }

void ReadCellOrEmpty(Mind& ai, std::int32_t n) {
  // The hold covers both the store and the shared NNExpandedFields that the read fills.
  braindb::Hold hold(ai);
  ReadCellOrEmpty(ai.bd.BrainDatabaseFile, n, ai.bd.NNExpandedFields);
}
