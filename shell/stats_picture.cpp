// The stats bar graph. Not built yet: do nothing.
#include "shell/mind.h"

void ShowStats(Mind& ai) {}
