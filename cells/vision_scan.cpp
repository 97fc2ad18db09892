// The vision scan. Not written yet: a right click scans nothing.
#include "cells/cells.h"
#include "mind/mind.h"

void NNEVisionScan(Mind& ai) {}
