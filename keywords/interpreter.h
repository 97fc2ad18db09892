// The keyword interpreter. Its name is also the name of the keyword state
// struct, so this header comes after the Mind's own (which it includes).
#pragma once

#include <string>
#include <vector>

#include "mind/mind.h"

// Runs the keyword held in the keyword arguments (ai.kw).
void Keywords(Mind& ai);

// The command words of the interpreter's chain, in their order.
std::vector<std::string> KeywordWords();
