// Decission: the movement of one analogue input of the board as a code. Not
// built yet: it reads nothing, so it sees no rise and no fall.
#include "cells/cells.h"
#include "mind/mind.h"

std::string Decission(Mind& ai, std::int32_t channel, std::int32_t mode) { return "000000110"; }
