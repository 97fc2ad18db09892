// The Brain editor window. Not written yet: there is no editor window.
#include "braindb/braindb.h"
#include "shell/mind.h"

void BrainEditorWindow(Mind& ai) {}

// The editor reads the cell it shows into the record buffer; so does this.
void ShowCell(Mind& ai) { ReadCell(ai, ai.bd.BrainEditorCell); }

void NNEClearFields(Mind& ai) {}
