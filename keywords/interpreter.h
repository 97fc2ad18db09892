// The keyword interpreter. Its name is also the name of the keyword state
// struct, so this header comes after the Mind's own (which it includes).
#pragma once

#include "mind/mind.h"

// Runs the keyword held in the keyword arguments (ai.kw).
void Keywords(Mind& ai);
