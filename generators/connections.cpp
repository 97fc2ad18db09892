// Words connected to the input words. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void ConnectionsSetUp(Mind& ai) {}

// Not built yet: no connection words are counted.
std::int32_t CONCountInText(Mind& ai, const std::string& text) { return 0; }
