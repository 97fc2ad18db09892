// The search-engine reply. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void SearchEngine(Mind& ai) {}
