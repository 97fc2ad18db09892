// Cell activation. Not written yet: activating a cell does nothing.
#include "cells/cells.h"

void NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller) {}
