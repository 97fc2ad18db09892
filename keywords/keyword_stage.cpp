// The keyword stage of the engine. Not built yet: do nothing.
#include "shell/mind.h"

void DoTFCellKeyword(Mind& ai) {}
