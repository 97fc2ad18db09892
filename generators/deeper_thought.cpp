// Deeper thought and dig in deeper. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void DID(Mind& ai, std::int32_t firstCell) {}
