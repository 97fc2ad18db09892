// The Parameters generator. Not built yet: do nothing.
#include "shell/mind.h"

void Parameters(Mind& ai) {}
