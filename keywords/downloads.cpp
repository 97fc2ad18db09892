// The search download. Not built yet: it downloads nothing and only takes the
// pattern stage's flag back.
#include "shell/mind.h"

void FetcherControl(Mind& ai) { ai.kw.PatternSearchFlag = 0; }
