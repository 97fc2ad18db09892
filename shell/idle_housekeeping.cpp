// The idle housekeeping of a main-timer pass. Not built yet: an idle pass only
// feeds a file into the input.
#include "engine/engine.h"
#include "shell/mind.h"

void StuffOnTimer(Mind& ai) { FileToInputTick(ai); }
