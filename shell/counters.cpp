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

void ShowInEditor(Mind& ai, int32_t cell, const std::string& input, const std::string& previous) {
  if (ai.bd.BrainEditorCell != cell || !ControlReady(ai, ai.editor.NNEDialog, kEditorInputCode)) return;
  ai.os.ui.SetText(ai.editor.NNEDialog, kEditorInputCode, input);
  ai.os.ui.SetText(ai.editor.NNEDialog, kEditorPreviousInputCode, previous);
}

// Stores the code as the input code of the cell, the old one as its previous
// input code, and shows both when the Brain editor shows that cell. The cell
// is left in the record buffer when `intoBuffer` is set.
void CounterToCell(Mind& ai, int32_t cell, const std::string& code, bool intoBuffer) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  // A counter that stood still since the last time finds both codes of its
  // cell alike and its own: the cell stays as it is (most of them, at every
  // exchange).
  if (!intoBuffer && store.IsOpen() && cell <= store.RecordCount() && store.SizeHolds()) {
    const unsigned char* bytes = store.RecordBytes(cell);
    if (CellTextOf(bytes, cellfmt::kInputCodeOffset) == code &&
        CellTextOf(bytes, cellfmt::kPreviousInputCodeOffset) == code) {
      ShowInEditor(ai, cell, code, code);
      return;
    }
  }
  CellRecord& record = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, cell);
  const std::string input = record.InputCode.Str(), previous = record.PreviousInputCode.Str();
  record.PreviousInputCode = input;
  record.InputCode = code;
  if (record.InputCode.Str() != input || record.PreviousInputCode.Str() != previous) WriteCell(ai, cell);
  ShowInEditor(ai, cell, record.InputCode.Str(), record.PreviousInputCode.Str());
}

}  // namespace

void CountersToCells(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  CellPass pass(ai);
  for (int k = 1; k <= kMirroredCounters; ++k) {
    int32_t& counter = ai.shell.ProcessCounters[k];
    counter = std::clamp(counter, 0, 511);
    CounterToCell(ai, kFirstCounterCell + k, std::string(ConvertToBinary09(counter)), k == kMirroredCounters);
  }
}

void CountersReport(Mind& ai) { ai.shell.TooltipText.clear(); }
