// Stand-in for the Brain editor's go-to, until the editor window is written:
// does nothing.
#include "braindb/braindb.h"

void NNEGoToCell(Mind& ai) {}
