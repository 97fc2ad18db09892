// Input codes made from the typed input. Not built yet: do nothing.
#include "cells/cells.h"
#include "mind/mind.h"

void NNUseAiInput(Mind& ai) {}
void NNCodeDetect(Mind& ai) {}
