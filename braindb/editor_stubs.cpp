// Stand-ins for Brain editor routines that are not written yet.
#include "braindb/braindb.h"
#include "shell/mind.h"

// The editor reads the cell it shows into the record buffer; so does this.
void ShowCell(Mind& ai) { ReadCell(ai, ai.bd.BrainEditorCell); }
void NNEClearFields(Mind& ai) {}
