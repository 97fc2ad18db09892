// Special sentence-code functions. Not built yet: SpecialSCFunctions lets the pipeline go on,
// the others do nothing.
#include "shell/mind.h"

void StoreNumbers(Mind& ai) {}
std::int32_t SpecialSCFunctions(Mind& ai) { return 1; }
void WSBOutput(Mind& ai) {}
