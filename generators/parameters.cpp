// The Parameters generator. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void Parameters(Mind& ai) {}
