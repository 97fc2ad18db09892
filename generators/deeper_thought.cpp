// Deeper thought and dig in deeper. Not built yet: do nothing.
#include "shell/mind.h"

void RiziroVuvazud(Mind& ai) {}
void DID(Mind& ai, std::int32_t firstCell) {}
