// The date cell 804. Not written yet: does nothing.
#include "keywords/keywords.h"

void WriteDateCell(Mind& ai) {}
