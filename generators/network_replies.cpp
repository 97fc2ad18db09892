// Replies of the cell networks: matrix replay, backward, cell numbers at one. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void NNEProcess(Mind& ai) {}
void NNEBackward(Mind& ai) {}
void NNECellNumbersAt1(Mind& ai) {}
