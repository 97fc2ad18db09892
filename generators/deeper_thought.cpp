// Deeper thought and dig in deeper. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void RiziroVuvazud(Mind& ai) {}
