// Words connected to the input words. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void ConnectionsSetUp(Mind& ai) {}
