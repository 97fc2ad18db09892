// The process counters and their mirror in the counter cells 1001 to 1175,
// where the brain's own cells can see the program's activity.
#include <algorithm>
#include <mutex>

#include "braindb/braindb.h"
#include "log/log.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr int kMirroredCounters = 175;
constexpr int32_t kFirstCounterCell = 1000;
// The Brain editor's boxes of the input code and the previous input code.
constexpr int kEditorInputCode = 201;
constexpr int kEditorPreviousInputCode = 230;

// Stores the code as the input code of the cell, the old one as its previous
// input code, and shows both when the Brain editor shows that cell.
void CounterToCell(Mind& ai, int32_t cell, const std::string& code) {
  CellRecord& record = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, cell);
  record.PreviousInputCode = record.InputCode.Str();
  record.InputCode = code;
  WriteCell(ai, cell);
  if (ai.bd.BrainEditorCell != cell || !ControlReady(ai, ai.editor.NNEDialog, kEditorInputCode)) return;
  ai.os.ui.SetText(ai.editor.NNEDialog, kEditorInputCode, record.InputCode.Str());
  ai.os.ui.SetText(ai.editor.NNEDialog, kEditorPreviousInputCode, record.PreviousInputCode.Str());
}

}  // namespace

void CountersToCells(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  CellPass pass(ai);
  for (int k = 1; k <= kMirroredCounters; ++k) {
    int32_t& counter = ai.shell.ProcessCounters[k];
    counter = std::clamp(counter, 0, 511);
    CounterToCell(ai, kFirstCounterCell + k, std::string(ConvertToBinary09(counter)));
  }
}

void CountersReport(Mind& ai) { ai.shell.TooltipText.clear(); }
