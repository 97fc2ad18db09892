// The keyword runner of the keyword tags. Not built yet: does nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void NNEKeyword(Mind& ai) {}
