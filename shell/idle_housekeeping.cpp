// The idle housekeeping of a main-timer pass. Not built yet: do nothing.
#include "shell/mind.h"

void StuffOnTimer(Mind& ai) {}
