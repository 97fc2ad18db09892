// Stand-ins for the Brain editor's routines, until the editor window is
// written: each does nothing.
#include "braindb/braindb.h"

void NNEGoToCell(Mind& ai) {}

void NNEAddCodeLine(Mind& ai) {}
