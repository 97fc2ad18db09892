// The vision scan. Not written yet: a right click scans nothing.
#include "shell/mind.h"

void NNEVisionScan(Mind& ai) {}
