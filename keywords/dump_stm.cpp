// Not built yet: the short-term memory is not written to "DumpSTM.txt".
#include "keywords/keywords.h"

void DumpSTM(Mind& ai) {}
