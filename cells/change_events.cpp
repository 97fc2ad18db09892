// Events of cells whose input or output codes changed. Not built yet: do nothing.
#include "cells/cells.h"
#include "mind/mind.h"

void NNECheckChange(Mind& ai) {}

void NNEEventActivate(Mind& ai) {}
