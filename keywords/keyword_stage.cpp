// The keyword stage of the engine. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void DoTFCellKeyword(Mind& ai) {}
