// Helpers shared by the routines of the Brain editor.
#include <cstdint>
#include <limits>
#include <string>

#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "common/common.h"
#include "mind/mind.h"

namespace braineditor {

// Carries text and numbers between the editor's controls and its callers, and stores the boxes
// into the cell they came from.
std::string EditorBox(Mind& ai, int id) { return ai.os.ui.Text(ai.bd.NNEDialog, id); }

void SetEditorBox(Mind& ai, int id, const std::string& text) { ai.os.ui.SetText(ai.bd.NNEDialog, id, text); }

std::int32_t EditorNumber(Mind& ai, int id) {
  const long long v = common::TextToInt(EditorBox(ai, id));
  constexpr long long lo = std::numeric_limits<std::int32_t>::min();
  constexpr long long hi = std::numeric_limits<std::int32_t>::max();
  // A typed 3000000000 becomes 2147483647 instead of wrapping.
  return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
}

void StoreShownCell(Mind& ai) {
  BrainDb& bd = ai.bd;
  // ShownCell is 0 until ShowCell has run; there is then no cell to store into.
  if (bd.ShownCell < 1) return;
  bd.BrainEditorCell = bd.ShownCell;
  StoreCell(ai);
}

}  // namespace braineditor
