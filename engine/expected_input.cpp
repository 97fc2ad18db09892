// Expected input. Not built yet: do nothing.
#include "shell/mind.h"

void ExpectedInput(Mind& ai) {}
