// The answer to a pending "if8or9do10or11" question. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void FetcherResult(Mind& ai) {}
