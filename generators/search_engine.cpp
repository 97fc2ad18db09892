// The search-engine reply. Not built yet: do nothing.
#include "shell/mind.h"

void SearchEngine(Mind& ai) {}
