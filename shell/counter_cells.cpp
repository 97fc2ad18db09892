// Stand-in until the cell store is part of the program: the counter cells
// are not written yet.
#include "shell/mind.h"

void CounterToCell(Mind& ai, int32_t cell, const std::string& code) {}
