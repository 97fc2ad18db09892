// The search download. Not built yet: it downloads nothing and only takes the
// pattern stage's flag back.
#include "keywords/keywords.h"
#include "mind/mind.h"

void FetcherControl(Mind& ai) { ai.kw.PatternSearchFlag = 0; }

void DownLoadFile(Mind& ai) {}
