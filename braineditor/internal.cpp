// Helpers shared by the routines of the Brain editor.
#include <cstdint>
#include <string>

#include "braindb/settings_file.h"
#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "common/common.h"
#include "mind/mind.h"

namespace braineditor {

std::string EditorBox(Mind& ai, int id) { return ai.os.ui.Text(ai.editor.NNEDialog, id); }

void SetEditorBox(Mind& ai, int id, const std::string& text) { ai.os.ui.SetText(ai.editor.NNEDialog, id, text); }

std::int32_t EditorNumber(Mind& ai, int id) {
  return TextToInt32(EditorBox(ai, id));
}

void StoreShownCell(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (ai.editor.ShownCell < 1) return;
  bd.BrainEditorCell = ai.editor.ShownCell;
  StoreCell(ai);
}

}  // namespace braineditor
