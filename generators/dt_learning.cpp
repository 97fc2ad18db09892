// DT learning: new training pairs from a changed output. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void DTLearning(Mind& ai) {}
