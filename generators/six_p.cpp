// The 6P association generators. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void NNETF(Mind& ai, std::int32_t wordPosition, std::int32_t wordCell) {}
void NNETFWordsFind(Mind& ai) {}
void NNE6Process(Mind& ai) {}
void NNE6pWriteMatrixFile(Mind& ai) {}
void New6pMethod(Mind& ai) {}
