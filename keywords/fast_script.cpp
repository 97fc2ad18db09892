// Fast scripts. Not written yet: a tick of timer 4 runs nothing.
#include "shell/mind.h"

void FastScript(Mind& ai) {}
