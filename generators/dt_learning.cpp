// DT learning: new training pairs from a changed output. Not built yet: do nothing.
#include "shell/mind.h"

void DTLearning(Mind& ai) {}
