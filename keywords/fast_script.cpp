// Fast scripts. Not written yet: a tick of timer 4 runs nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void FastScript(Mind& ai) {}
