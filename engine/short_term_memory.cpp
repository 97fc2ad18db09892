// The short-term memory. Not written yet: the reply stage finds nothing.
#include "shell/mind.h"

void ScanDataStore(Mind& ai) {}
