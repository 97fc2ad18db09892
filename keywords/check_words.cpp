// The word check against the big word list. Not built yet: the text comes back
// as it went in.
#include "keywords/keywords.h"
#include "mind/mind.h"

std::string CheckWordsBigVar(Mind& ai, const std::string& text) { return text; }

void BigVarTwoSetUp(Mind& ai) {}
