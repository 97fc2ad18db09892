// The idle housekeeping of the main passes. Not written yet: an idle pass does nothing.
#include "shell/mind.h"

void StuffOnTimer(Mind& ai) {}
