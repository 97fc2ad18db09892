// The text-file search. Not built yet: it searches nothing and only takes the
// request back.
#include "keywords/keywords.h"
#include "mind/mind.h"

void SearchTextFile(Mind& ai, const std::string& caller) { ai.kw.SearchRequest = 0; }
